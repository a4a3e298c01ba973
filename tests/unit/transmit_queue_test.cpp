// SPDX-License-Identifier: GPL-3.0-or-later
// A queue of pictures sends each picture the number of frames asked, in turn: the queue's own
// order, and kora transceive --each N received through the loopback cable, every received
// picture matched to the one of the queue it best resembles.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "tests/support/kora_process.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tx/picture_queue.h"

namespace {

TEST(PictureQueue, SendsEachPictureItsFramesThenLoopsOrHoldsTheLast) {
    struct Case {
        int pictures;
        int64_t framesEach;
        bool loop;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {3, 2, false, {0, 0, 1, 1, 2, 2, 2, 2}},
        {3, 2, true, {0, 0, 1, 1, 2, 2, 0, 0, 1}},
        {2, 1, true, {0, 1, 0, 1}},
        {1, 3, false, {0, 0, 0, 0}},
        {0, 1, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        PictureQueue queue(c.pictures, c.framesEach, c.loop);
        std::vector<int> sent;
        for (size_t n = 0; n < c.sent.size(); ++n) sent.push_back(queue.next());
        EXPECT_EQ(sent, c.sent) << c.pictures << " pictures, " << c.framesEach << " each";
    }
}

// Three pictures no two of which look alike after 60 lines.
std::vector<std::string> writeCards(const TempFolder& folder) {
    std::vector<std::string> paths;
    for (int card = 0; card < 3; ++card) {
        QImage image(93, 120, QImage::Format_RGB32);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 93; ++x) {
                const bool light = card == 0 ? x < 46 : card == 1 ? y < 60 : (x / 23 + y / 30) % 2;
                image.setPixel(x, y, light ? qRgb(230, 230, 230) : qRgb(20, 20, 20));
            }
        }
        paths.push_back(folder.file("card" + std::to_string(card) + ".png"));
        EXPECT_TRUE(image.save(QString::fromStdString(paths.back())));
    }
    return paths;
}

TEST(TransmitQueue, EachPictureIsReceivedForTheFramesAsked) {
    TempFolder folder;
    const std::vector<std::string> cards = writeCards(folder);
    std::vector<TxPicture> sent(cards.size());
    for (size_t n = 0; n < cards.size(); ++n) {
        std::string error;
        ASSERT_TRUE(picture_match::loadSentPicture(cards[n], sent[n], error)) << error;
    }
    const std::string received = folder.file("received");
    const int frames = 9;
    std::vector<std::string> args = {
        "transceive", "--each", "3", "-o", received, "--frames", std::to_string(frames), "--quiet"};
    args.insert(args.end(), cards.begin(), cards.end());
    const CommandResult result = runKora(args);
    ASSERT_EQ(result.status, 0) << result.err;

    std::vector<int> heard;
    for (int frame = 1; frame <= frames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.bmp", frame);
        const picture_match::GreyPicture picture = picture_match::readBmpGrey(received + name);
        int best = -1;
        double bestScore = -2;
        for (size_t n = 0; n < sent.size(); ++n) {
            const double score = picture_match::alignedCorrelation(picture, sent[n]);
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<int>(n);
            }
        }
        EXPECT_GT(bestScore, 0.8) << "frame " << frame;
        heard.push_back(best);
    }
    // The lock may take a frame to find the first; from then on every picture is heard for
    // three frames, in order, and the last stays.
    std::vector<int> runs;
    for (size_t n = 0; n < heard.size(); ++n) {
        if (n == 0 || heard[n] != heard[n - 1]) runs.push_back(0);
        ++runs.back();
        if (n > 0) {
            EXPECT_GE(heard[n], heard[n - 1]) << "frame " << n + 1;
        }
    }
    ASSERT_EQ(runs.size(), 3u) << testing::PrintToString(heard);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_LE(runs[0], 3);
    EXPECT_EQ(runs[1], 3) << testing::PrintToString(heard);
}

}  // namespace
