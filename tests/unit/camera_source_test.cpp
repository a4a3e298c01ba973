// SPDX-License-Identifier: GPL-3.0-or-later
// The GStreamer video sources: formats read from caps, real pipelines delivering exact
// colours, picture and video files (a video plays in a loop), picture controls and formats
// applied while the source runs, and sources that cannot start refused with a reason.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <tuple>
#include <vector>

#include "adapters/gst/gst_setup.h"
#include "adapters/gst/video_formats.h"
#include "adapters/gst/video_pipeline.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/camera_test_support.h"

namespace {

using namespace std::chrono_literals;

// Caps parsing is tested on text alone: formatsOf turns a caps string into a list that is compared
// with expected entries, with no pipeline running. The other tests open a VideoPipeline, mostly
// through openSource, and read it through latestFrame or through handlers. Frames arrive while
// Qt's event loop runs, so a test calls waitUntil before it looks at a picture. Where a file is
// the source, its TempFolder is declared before the pipeline and so outlives it.
std::vector<VideoFormat> formatsOf(const char* capsText) {
    ensureGstreamer();
    GstCaps* caps = gst_caps_from_string(capsText);
    std::vector<VideoFormat> formats = formatsFromCaps(caps);
    gst_caps_unref(caps);
    return formats;
}

TEST(VideoFormats, FixedValuesAndListsCombineInCapsOrder) {
    const std::vector<VideoFormat> formats = formatsOf(
        "video/x-raw,format=YUY2,width=640,height=480,framerate={30/1,15/1};"
        "image/jpeg,width=1280,height=720,framerate=30000/1001;"
        "video/x-raw,format={NV12,YUY2},width=640,height=480,framerate=30/1;"
        "audio/x-raw,rate=8000");
    // The first structure gives two entries, one for each rate in its list. The third gives NV12
    // only, because its YUY2 at 30/1 is already there from the first, and the audio structure
    // gives none. JPEG has no pixel format, so that field stays empty.
    const std::vector<VideoFormat> expected = {
        {"video/x-raw", "YUY2", 640, 480, 30, 1},
        {"video/x-raw", "YUY2", 640, 480, 15, 1},
        {"image/jpeg", "", 1280, 720, 30000, 1001},
        {"video/x-raw", "NV12", 640, 480, 30, 1},
    };
    EXPECT_EQ(formats, expected);
    // 30000/1001 is about 29.97, which the description rounds to 30.
    EXPECT_EQ(describeFormat(expected[2]), "1280 x 720, 30 frames/s (JPEG)");
    EXPECT_EQ(capsTextOf(expected[0]),
              "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1");
}

TEST(VideoFormats, RangesOfferTheCommonSizesAndRatesInside) {
    const std::vector<VideoFormat> formats = formatsOf(
        "video/x-raw,format=NV12,width=[160,640,160],height=[120,480],framerate=[10/1,30/1]");
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> rates;
    for (const VideoFormat& format : formats) {
        // A size comes back once for each of its rates. Keeping only first appearances leaves the
        // sizes in the order offered, so the comparison below checks that order too, largest
        // first.
        if (std::ranges::find(sizes, std::pair{format.width, format.height}) == sizes.end()) {
            sizes.emplace_back(format.width, format.height);
        }
        if (std::ranges::find(rates, format.rateNumerator) == rates.end()) {
            rates.push_back(format.rateNumerator);
        }
    }
    // 352 and 176 are not on the 160-pixel steps from 160; 800 is beyond the range.
    const std::vector<std::pair<int, int>> expectedSizes = {{640, 480}, {320, 240}, {160, 120}};
    EXPECT_EQ(sizes, expectedSizes);
    // Both ends of the rate range count as inside it: 30 and 10 are offered.
    EXPECT_EQ(rates, (std::vector<int>{30, 25, 20, 15, 10}));
    // Three sizes at five rates each make 15 entries.
    EXPECT_EQ(formats.size(), expectedSizes.size() * 5);
}

// Returns null when the source does not open, after recording a failure that carries the reason. A
// fatal ASSERT cannot be used in a function that returns a value, so each caller asserts the
// pointer before using it.
std::unique_ptr<VideoPipeline> openSource(const VideoSourceChoice& spec) {
    testApplication();
    std::string error;
    std::unique_ptr<VideoPipeline> source = VideoPipeline::open(spec, {}, error);
    EXPECT_NE(source, nullptr) << error;
    return source;
}

TEST(VideoPipeline, SolidTestPicturesArriveInTheirExactColours) {
    // Pure red, green and blue would show swapped channels. The small uneven values of the last
    // colour would show rounding, such as a lossy trip through YUV.
    for (QRgb colour : {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                        qRgb(0, 0, 255), qRgb(3, 1, 44)}) {
        std::unique_ptr<VideoPipeline> source = openSource(solidTestPicture(colour));
        ASSERT_TRUE(source);
        // latestFrame is a null image until the first frame has come.
        ASSERT_TRUE(waitUntil([&] { return !source->latestFrame().isNull(); }));
        EXPECT_EQ(source->latestFrame().size(), QSize(160, 120));
        EXPECT_TRUE(allPixelsAre(source->latestFrame(), colour)) << std::hex << colour;
    }
}

TEST(VideoPipeline, FramesCloserThanTheIntervalAreDropped) {
    std::unique_ptr<VideoPipeline> source = openSource(solidTestPicture(qRgb(9, 9, 9)));
    ASSERT_TRUE(source);
    // At 15 frames a second a frame comes about every 67 ms. The fifth after an accepted one is at
    // 333 ms, too early, and the sixth at 400 ms passes.
    source->setFrameInterval(380ms);
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    source->setFrameHandler(
        [&](const QImage&) { arrivals.push_back(std::chrono::steady_clock::now()); });
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() >= 4; }));
    // The source sends 15 frames a second; only about one in six gets through.
    for (size_t i = 1; i < arrivals.size(); ++i) {
        // The limit is 50 ms below the interval because the times are taken in the handler, where
        // delivery may be a little late for one frame and prompt for the next.
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 330ms) << "frame " << i;
    }
}

TEST(VideoPipeline, PictureFileIsShownPixelForPixel) {
    TempFolder folder;
    QImage picture(100, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Red rises by 2 per column up to 198 and green by 2 per row up to 238, so no two
            // pixels are alike and a shift, a flip or a wrong row length shows up.
            picture.setPixel(x, y, qRgb(2 * x, 2 * y, (x * y) % 256));
        }
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("card.png"))));
    std::unique_ptr<VideoPipeline> source =
        openSource({VideoSourceKind::imageFile, {}, folder.file("card.png"), {}});
    ASSERT_TRUE(source);
    ASSERT_TRUE(waitUntil([&] { return !source->latestFrame().isNull(); }));
    // QImage compares size, pixel format and pixels, so the frame must be RGB32 like the picture
    // made above. PNG loses nothing on the way.
    EXPECT_EQ(source->latestFrame(), picture);
    EXPECT_TRUE(source->formats().empty());
    EXPECT_EQ(source->format().width, 100);
    EXPECT_EQ(source->format().height, 120);
}

// A short video made with GStreamer itself: six frames of JPEG in AVI.
std::string makeVideo(const TempFolder& folder) {
    const std::string path = folder.file("clip.avi");
    std::string error;
    // The call returns once end of stream has reached the file sink, so the AVI is complete before
    // a test opens it.
    EXPECT_TRUE(runPipelineToEnd(
        "videotestsrc num-buffers=6 ! video/x-raw,width=64,height=48,framerate=30/1 ! jpegenc "
        "! avimux ! filesink location=" +
            path,
        error))
        << error;
    return path;
}

TEST(VideoPipeline, VideoFilePlaysInALoop) {
    TempFolder folder;
    std::unique_ptr<VideoPipeline> source =
        openSource({VideoSourceKind::videoFile, {}, makeVideo(folder), {}});
    ASSERT_TRUE(source);
    int frames = 0;
    std::vector<std::string> statuses;
    source->setFrameHandler([&](const QImage& frame) {
        EXPECT_EQ(frame.size(), QSize(64, 48));
        ++frames;
    });
    source->setStatusHandler([&](const std::string& text) { statuses.push_back(text); });
    // The clip has six frames, so fifteen need two full passes and three frames of a third.
    EXPECT_TRUE(waitUntil([&] { return frames >= 15; }));
    // Starting over must not be reported as a status. The message after << is evaluated only on
    // failure, so front() is not called on an empty list.
    EXPECT_TRUE(statuses.empty()) << statuses.front();
    // Its one format is its own, and it cannot be changed.
    const VideoFormat own = source->format();
    EXPECT_EQ(std::tuple(own.width, own.height, own.rateNumerator, own.rateDenominator),
              std::tuple(64, 48, 30, 1));
    EXPECT_TRUE(source->formats().empty());
    std::string error;
    // Even the format it already has is refused.
    EXPECT_FALSE(source->setFormat(own, error));
}

TEST(VideoPipeline, SourcesThatCannotStartAreRefusedWithTheReason) {
    TempFolder folder;
    // The name ends in .png but the content is text, so opening has to fail on what the file
    // holds.
    writeTextFile(folder.file("notes.png"), "this is no picture\n");
    struct Case {
        VideoSourceChoice spec;
        std::string reasonStart;
    };
    // Each reason begins with the kind of source and the path or name asked for. The camera cases
    // rely on the machine having neither that device nor a camera of that name.
    const Case cases[] = {
        {{VideoSourceKind::imageFile, {}, folder.file("notes.png"), {}},
         "picture " + folder.file("notes.png") + ": "},
        {{VideoSourceKind::videoFile, {}, folder.file("missing.avi"), {}},
         "video " + folder.file("missing.avi") + ": "},
        {{VideoSourceKind::camera, "/dev/video99", {}, {}}, "camera /dev/video99: "},
        {{VideoSourceKind::camera, "Nobody's Camera", {}, {}}, "camera Nobody's Camera: no such"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(VideoPipeline::open(c.spec, {}, error), nullptr) << c.reasonStart;
        EXPECT_TRUE(error.starts_with(c.reasonStart)) << error;
        // Something must follow the prefix, so a message that ends at the colon fails.
        EXPECT_GT(error.size(), c.reasonStart.size()) << error;
    }
}

TEST(VideoPipeline, PictureControlsApplyWhileRunning) {
    std::unique_ptr<VideoPipeline> source = openSource(solidTestPicture(qRgb(100, 100, 100)));
    ASSERT_TRUE(source);
    std::vector<std::string> names;
    for (const VideoControl& control : source->controls()) {
        names.push_back(control.name);
        // Strictly inside the range, so each control can be moved both ways from its starting
        // value.
        EXPECT_LT(control.minimum, control.value);
        EXPECT_LT(control.value, control.maximum);
    }
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "Contrast", "Hue", "Saturation"}));
    // Waiting for the exact grey first shows that the later rise comes from the control. No null
    // check is needed, as allPixelsAre is false for a null image.
    ASSERT_TRUE(
        waitUntil([&] { return allPixelsAre(source->latestFrame(), qRgb(100, 100, 100)); }));

    source->setControl("Brightness", 500);
    EXPECT_TRUE(waitUntil([&] { return qRed(source->latestFrame().pixel(5, 5)) > 150; }));
    for (const VideoControl& control : source->controls()) {
        // The new value is read back, and the other three controls stay at 0.
        EXPECT_EQ(control.value, control.name == "Brightness" ? 500 : 0) << control.name;
    }
}

// What a fresh videotestsrc's pad says it can give, independent of the running pipeline.
GstCaps* testSourceCaps() {
    ensureGstreamer();
    // A new element has a floating reference. Sinking it makes it an owned one, which the unref
    // below gives back.
    auto* element =
        GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("videotestsrc", nullptr)));
    GstPad* pad = gst_element_get_static_pad(element, "src");
    GstCaps* caps = gst_pad_query_caps(pad, nullptr);
    gst_object_unref(pad);
    gst_object_unref(element);
    // The caller owns these caps and must unref them; they stay valid after the element is gone.
    return caps;
}

TEST(VideoPipeline, TestPictureOffersTheFormatsItsCapsAllow) {
    std::unique_ptr<VideoPipeline> source = openSource(solidTestPicture(qRgb(0, 90, 0)));
    ASSERT_TRUE(source);
    const std::vector<VideoFormat> offered = source->formats();
    GstCaps* allowed = testSourceCaps();
    for (const VideoFormat& format : offered) {
        // The offered format becomes fixed caps, which intersect with the source's caps only if
        // the source can produce exactly that format.
        GstCaps* entry = gst_caps_from_string(capsTextOf(format).c_str());
        EXPECT_TRUE(gst_caps_can_intersect(entry, allowed)) << describeFormat(format);
        EXPECT_EQ(std::ranges::count(offered, format), 1) << describeFormat(format);
        gst_caps_unref(entry);
    }
    gst_caps_unref(allowed);
    // Samples from both ends of the offer, 1920 x 1080 at 60 and 160 x 120 at 5, and the default.
    for (const VideoFormat& expected :
         {VideoFormat{"video/x-raw", "BGRx", 1920, 1080, 60, 1},
          VideoFormat{"video/x-raw", "BGRx", 160, 120, 5, 1}, defaultTestPictureFormat()}) {
        EXPECT_NE(std::ranges::find(offered, expected), offered.end()) << describeFormat(expected);
    }

    // Each choice reaches the frames.
    for (const VideoFormat& chosen : {VideoFormat{"video/x-raw", "BGRx", 176, 144, 25, 1},
                                      VideoFormat{"video/x-raw", "BGRx", 800, 600, 10, 1},
                                      VideoFormat{"video/x-raw", "BGRx", 352, 288, 30, 1}}) {
        std::string error;
        ASSERT_TRUE(source->setFormat(chosen, error)) << error;
        const QSize size(chosen.width, chosen.height);
        // Frames of the previous size may still be the latest after setFormat returns. Each choice
        // differs in size from the one before, so the size tells when the new format has arrived.
        EXPECT_TRUE(waitUntil([&] { return source->latestFrame().size() == size; }))
            << describeFormat(chosen);
        EXPECT_TRUE(allPixelsAre(source->latestFrame(), qRgb(0, 90, 0)));
    }
}

TEST(VideoPipeline, FormatIsRenegotiatedAndUnofferedFormatsAreRefused) {
    std::unique_ptr<VideoPipeline> source = openSource(solidTestPicture(qRgb(0, 0, 255)));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->format(), defaultTestPictureFormat());
    const VideoFormat large{"video/x-raw", "BGRx", 320, 240, 15, 1};
    const std::vector<VideoFormat> offered = source->formats();
    ASSERT_NE(std::ranges::find(offered, large), offered.end());

    std::string error;
    ASSERT_TRUE(source->setFormat(large, error)) << error;
    // format() gives the new choice as soon as setFormat succeeds, while the frames are still
    // waited for.
    EXPECT_EQ(source->format(), large);
    EXPECT_TRUE(waitUntil([&] { return source->latestFrame().size() == QSize(320, 240); }));
    EXPECT_TRUE(allPixelsAre(source->latestFrame(), qRgb(0, 0, 255)));

    const VideoFormat odd{"video/x-raw", "BGRx", 123, 45, 15, 1};
    EXPECT_FALSE(source->setFormat(odd, error));
    EXPECT_NE(error.find("123 x 45"), std::string::npos) << error;
    // A refused format leaves the one in use unchanged.
    EXPECT_EQ(source->format(), large);
}

}  // namespace
