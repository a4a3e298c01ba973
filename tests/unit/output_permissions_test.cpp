// SPDX-License-Identifier: GPL-3.0-or-later
// What the user may not write is refused before anything runs: a picture folder that takes no
// new files, a sound file that is read-only or in such a folder, as cp refuses them. The
// superuser may write anywhere, so the checks run in a child process as an ordinary user.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "files/frame_files.h"
#include "files/sound_file.h"
#include "rx/picture_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uid_t kNobody = 65534;

// The error text of check run as an ordinary user ("nobody" when the test runs as root);
// empty when it passes.
std::string refusalAsUser(const std::function<bool(std::string&)>& check) {
    int result[2];
    if (pipe(result) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(3);
        }
        std::string error;
        const std::string said = check(error) ? "" : "refused: " + error;
        _exit(write(result[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0
                                                                                              : 4);
    }
    close(result[1]);
    std::string said;
    char piece[512];
    for (ssize_t got; (got = read(result[0], piece, sizeof piece)) > 0;) said.append(piece, got);
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return said;
}

std::string made(const std::string& path, mode_t mode, bool folder) {
    if (folder) {
        mkdir(path.c_str(), 0700);
    } else {
        std::ofstream(path) << "an earlier file";
    }
    chmod(path.c_str(), mode);
    return path;
}

TEST(OutputPermissions, WhatTheUserCannotWriteIsRefusedAtTheStart) {
    TempFolder here;
    chmod(here.path().c_str(), 0755);
    const std::string closed = made(here.file("closed"), 0555, true);
    const std::string open = made(here.file("open"), 0777, true);
    const std::string readOnly = made(here.file("open/read-only.wav"), 0444, false);
    const std::string writable = made(here.file("open/writable.wav"), 0666, false);
    symlink("read-only.wav", here.file("open/to-read-only.wav").c_str());

    auto folder = [](const std::string& path) {
        return [path](std::string& error) {
            PictureSeries series;
            series.folder = path;
            return checkOutputFolder(series, error);
        };
    };
    auto file = [](const std::string& path) {
        return [path](std::string& error) { return checkOutputFile(path, error); };
    };
    struct Case {
        std::string name;
        std::function<bool(std::string&)> check;
        std::string refusal;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"a folder that takes no new files", folder(closed),
         "refused: " + closed + ": pictures cannot be written in it (Permission denied)"},
        {"a folder to be made in one that takes none", folder(closed + "/pictures"),
         "refused: " + closed + "/pictures: cannot be made in " + closed},
        {"a folder that takes new files", folder(open), ""},
        {"a read-only sound file", file(readOnly),
         "refused: " + readOnly + ": cannot be replaced (Permission denied)"},
        {"a link to a read-only sound file", file(here.file("open/to-read-only.wav")),
         "refused: " + here.file("open/to-read-only.wav") + ": cannot be replaced"},
        {"a new sound file in a folder that takes none", file(closed + "/new.wav"),
         "refused: " + closed + "/new.wav: cannot write in " + closed + " (Permission denied)"},
        {"a sound file the user may write", file(writable), ""},
        {"a new sound file", file(open + "/new.wav"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = refusalAsUser(c.check);
        if (c.refusal.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_TRUE(said.starts_with(c.refusal)) << said;
        }
    }
}

// A new picture is named by its descriptor where the kernel lets the process that made it do
// so, and through /proc where it does not: either way an ordinary user's picture arrives whole,
// and a second one of the same name is refused.
TEST(OutputPermissions, AnOrdinaryUsersPictureIsWrittenWhole) {
    TempFolder here;
    chmod(here.path().c_str(), 0777);
    const std::string path = here.file("frame-00001.bmp");
    const std::vector<uint8_t> bytes(34614, 0x5a);
    const auto write = [&](std::string& error) {
        return writeFileWhole(path, bytes, ExistingFile::keep, error);
    };
    EXPECT_EQ(refusalAsUser(write), "");
    EXPECT_EQ(readFileBytes(path), bytes);
    EXPECT_TRUE(refusalAsUser(write).starts_with("refused: " + path + ": File exists"));
    EXPECT_EQ(here.entries(), std::vector<std::string>{"frame-00001.bmp"});
}

}  // namespace
