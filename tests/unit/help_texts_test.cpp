// Every command's help, as the program prints it, fits a terminal of 80 columns.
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
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (listed) {
            break;
        }
    }
    return commands;
}

TEST(HelpTexts, EveryCommandsHelpFitsEightyColumns) {
    const std::vector<std::string> commands = listedCommands();
    ASSERT_GE(commands.size(), 6u);
    for (const std::string& command : commands) {
        const CommandResult help = runKora({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        ASSERT_FALSE(help.out.empty()) << command;
        std::istringstream lines(help.out);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            EXPECT_LE(line.size(), 80u)
                << "kora " << command << " --help, line " << number << ": " << line;
        }
    }
}

}  // namespace
