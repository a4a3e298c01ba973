// SPDX-License-Identifier: GPL-3.0-or-later
// The overview and every command's help, as the program prints them, fit a terminal of 80
// columns.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/kora_process.h"

namespace {

// The command names `kora --help` lists under "Commands:".
std::vector<std::string> listedCommands() {
    const CommandResult overview = runKora({"--help"});
    EXPECT_EQ(overview.status, 0);
    std::istringstream lines(overview.out);
    std::vector<std::string> commands;
    bool listed = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Commands:") {
            listed = true;
        } else if (listed && line.rfind("  ", 0) == 0) {
            // The name runs from column 2 to the next space: in "  encode  ..." that space is at
            // 8, so 8 - 2 = 6 characters are taken. With no space after the name, the count is
            // huge and substr stops at the line's end.
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (listed) {
            // A blank line ends the list too, so indented lines of later sections are not taken
            // for commands.
            break;
        }
    }
    return commands;
}

TEST(HelpTexts, EveryCommandsHelpFitsEightyColumns) {
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    const std::vector<std::string> commands = listedCommands();
    // Without this, a list that was not found would leave only the overview to be checked, and the
    // test would still pass.
    ASSERT_GE(commands.size(), 6u);
    for (const std::string& command : commands) helps.push_back({command, "--help"});
    for (const std::vector<std::string>& asked : helps) {
        const std::string name = "kora " + asked.front() + (asked.size() > 1 ? " --help" : "");
        const CommandResult help = runKora(asked);
        EXPECT_EQ(help.status, 0) << name;
        ASSERT_FALSE(help.out.empty()) << name;
        std::istringstream lines(help.out);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            // size() counts bytes, so a character outside ASCII counts as more than one.
            EXPECT_LE(line.size(), 80u) << name << ", line " << number << ": " << line;
        }
    }
}

}  // namespace
