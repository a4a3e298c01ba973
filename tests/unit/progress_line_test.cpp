// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of a long command: its text for known and unknown totals, and that it
// is drawn on a terminal only, after about a second, never with --quiet, and taken off before
// the summary.
#include "headless/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(ProgressLine, TellsFramesRateAndTimeLeft) {
    struct Case {
        int64_t done;
        int64_t total;
        double rate;
        const char* text;
    };
    const Case cases[] = {
        {12, 40, 1.4, "12 of 40 frames, 1.4 frames/s, 0:20 left"},
        {0, 4, 0, "0 of 4 frames"},
        {1, 0, 0, "1 frame"},
        {12, 0, 2, "12 frames, 2.0 frames/s"},
        {0, 10000, 2, "0 of 10000 frames, 2.0 frames/s, 1:23:20 left"},
        {39, 40, 3, "39 of 40 frames, 3.0 frames/s, 0:01 left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressText(c.done, c.total, c.rate), c.text) << c.done << " of " << c.total;
    }
}

// Runs kora with its standard output and error on a pseudo-terminal; returns what it wrote.
std::string runOnTerminal(const std::vector<std::string>& args) {
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(KORA_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(KORA_BINARY, argv.data());
        _exit(127);
    }
    std::string written;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<size_t>(got));
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << written;
    return written;
}

class ProgressDisplay : public testing::Test {
  protected:
    void SetUp() override {
        QImage image(93, 120, QImage::Format_RGB888);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    }
    // Three frames on the cable take about four seconds: two silent ones first, 0.72 s each.
    std::vector<std::string> transmit() const {
        return {"transmit", picture, "--audio", "loopback", "--frames", "3"};
    }
    TempFolder folder;
    std::string picture = folder.file("picture.png");
};

TEST_F(ProgressDisplay, IsDrawnOnATerminalAndTakenOffBeforeTheSummary) {
    const std::string written = runOnTerminal(transmit());
    EXPECT_NE(written.find("\rkora transmit: 0 of 3 frames"), std::string::npos) << written;
    EXPECT_NE(written.find(" frames/s, 0:0"), std::string::npos) << written;
    EXPECT_NE(written.find(" left\033[K"), std::string::npos) << written;
    // The line is cleared and the summary starts at the left edge.
    EXPECT_NE(written.find("\r\033[Kkora transmit: transmitted 3 frames"), std::string::npos)
        << written;
}

TEST_F(ProgressDisplay, IsNotDrawnWithQuietOrOffATerminal) {
    std::vector<std::string> quiet = transmit();
    quiet.push_back("--quiet");
    const std::string written = runOnTerminal(quiet);
    EXPECT_NE(written.find("transmitted 3 frames"), std::string::npos) << written;
    EXPECT_EQ(written.find("frames/s"), std::string::npos) << written;
    EXPECT_EQ(written.find('\r' + std::string("kora")), std::string::npos) << written;

    const CommandResult piped = runKora(transmit());
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("transmitted 3 frames"), std::string::npos) << piped.out;
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
    EXPECT_EQ(piped.err.find("frames/s"), std::string::npos) << piped.err;
}

}  // namespace
