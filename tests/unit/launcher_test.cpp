// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a program on PATH and starting it detached: arguments passed as given (no shell),
// no waiting, and no zombie left behind.
#include "ports/launcher.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "adapters/qt/control_ids.h"
#include "station_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder of fake programs put in front of PATH for one test.
class ProgramFolder {
  public:
    // Only remembers PATH; nothing changes until usePath is called. Folders built before the first
    // usePath therefore all save the same value and can restore it in any order.
    ProgramFolder() {
        const char* path = std::getenv("PATH");
        // getenv gives null when PATH is unset, which std::string must not be built from; such a
        // PATH comes back as empty, not unset.
        oldPath_ = path ? path : "";
    }
    // Runs on an early return from a failed ASSERT too, so a changed PATH does not reach the next
    // test.
    ~ProgramFolder() { setenv("PATH", oldPath_.c_str(), 1); }
    // A shell script that appends its arguments, one a line, to a file named after it.
    std::string addScript(const std::string& name, bool executable = true) {
        const fs::path script = folder_.file(name);
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is started. The quoted "$@" keeps an argument with
        // spaces on one line, and the closing "done" shows that a run without arguments took
        // place.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '"
                              << outputOf(name) << "'\necho done >> '" << outputOf(name) << "'\n";
        fs::permissions(script, executable ? fs::perms::owner_all : fs::perms::owner_read);
        return script.string();
    }
    std::string outputOf(const std::string& name) const { return folder_.file(name + ".out"); }
    void usePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }
    std::string folder() const { return folder_.path(); }

  private:
    TempFolder folder_;
    std::string oldPath_;
};

// The started program's output once it has the expected text, or what it has after 5 s.
std::string waitForOutput(const std::string& file, const std::string& expected) {
    std::string text;
    for (int i = 0; i < 500 && text != expected; ++i) {
        // A file that does not exist yet reads as empty and one still being written differs from
        // the expected text, so both are simply read again.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    return text;
}

// Children of this process that have exited and were never collected.
int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are not processes, and processes that ended meanwhile, give no
        // line here.
        if (!std::getline(stat, line)) continue;
        // The program name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are counted from the last one: "12 (a) b) Z 7" leaves "Z 7", state Z and parent
        // 7.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid() && state == 'Z') ++zombies;
    }
    return zombies;
}

}  // namespace

TEST(FindProgram, TakesTheFirstNameFoundAnywhereOnPath) {
    ProgramFolder first, second;
    second.addScript("pavucontrol");
    const std::string pw = first.addScript("pwvucontrol");
    first.addScript("pavucontrol", false);  // not executable: skipped
    first.usePath(first.folder() + "::" + second.folder());
    // The order of names outranks the order of folders: pwvucontrol lies in the earlier folder,
    // yet pavucontrol is named first and wins. The empty element in the middle of PATH must not
    // end the search.
    EXPECT_EQ(findProgram({"pavucontrol", "pwvucontrol"}), second.folder() + "/pavucontrol");
    EXPECT_EQ(findProgram({"pwvucontrol", "pavucontrol"}), pw);
    EXPECT_EQ(findProgram({"no-such-program"}), "");
    EXPECT_EQ(findProgram({pw}), pw);
}

TEST(StartDetached, PassesArgumentsUnsplitAndLeavesNoZombie) {
    ProgramFolder programs;
    const std::string script = programs.addScript("echoer");
    ASSERT_TRUE(startDetached({script, "two words", "$HOME", "*"}));
    const std::string expected = "two words\n$HOME\n*\ndone\n";
    EXPECT_EQ(waitForOutput(programs.outputOf("echoer"), expected), expected);
    // Starts at 1 so that at least one count is made. The script may still be exiting after its
    // "done" is read, so collecting it gets up to 2 s.
    int zombies = 1;
    for (int i = 0; i < 200 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

TEST(StartDetached, FailsForAMissingProgram) {
    EXPECT_FALSE(startDetached({"/nonexistent/kora-test-program"}));
    EXPECT_FALSE(startDetached({}));
}

TEST(SoundLevelProgram, EachCommandOpensTheFirstOneFoundOnItsPage) {
    struct Case {
        const char* installed;
        const char* inputPage;
        const char* outputPage;
    };
    // Earlier programs of the list are preferred; a program without pages gets no argument.
    const Case cases[] = {
        {"pavucontrol", "--tab=4\n", "--tab=3\n"},
        {"mate-volume-control", "--page=input\n", "--page=output\n"},
        {"kmix", "", ""},
    };
    for (const Case& c : cases) {
        ProgramFolder programs;
        programs.addScript(c.installed);
        // Puts a later choice beside mate-volume-control to show that the earlier one wins; for
        // kmix itself it just writes the same script again.
        if (std::string(c.installed) != "pavucontrol") programs.addScript("kmix");
        // PATH holds this folder alone, so mixers installed on the machine cannot be found.
        programs.usePath(programs.folder());
        station_fakes::StationRig rig;
        rig.start();
        rig.command(AdjustInputLevels{});
        const std::string input = std::string(c.inputPage) + "done\n";
        EXPECT_EQ(waitForOutput(programs.outputOf(c.installed), input), input);
        rig.command(AdjustOutputLevels{});
        // Both runs append to one file, for pavucontrol "--tab=4", "done", "--tab=3", "done".
        // Waiting for the first run before giving the second command keeps them in that order.
        const std::string both = input + c.outputPage + "done\n";
        EXPECT_EQ(waitForOutput(programs.outputOf(c.installed), both), both);
        EXPECT_TRUE(rig.window.statuses.empty());
    }
}

TEST(SoundLevelProgram, SaysWhenNoneIsInstalled) {
    ProgramFolder programs;
    programs.usePath(programs.folder());
    station_fakes::StationRig rig;
    rig.start();
    rig.command(AdjustOutputLevels{});
    rig.command(AdjustInputLevels{});
    // Each of the two commands reports the failure once, in the same words.
    EXPECT_EQ(rig.window.statuses,
              std::vector<std::string>(2,
                                       "No sound-level program found: install pavucontrol (or "
                                       "pavucontrol-qt, mate-volume-control or kmix)"));
}
