// SPDX-License-Identifier: GPL-3.0-or-later
// A camera that goes away while the TX screen shows it: the preview changes to the moving test
// picture with a notice, looks for the camera every two seconds, and shows it again once it
// is listed. No camera can be unplugged here, so a one-coloured test picture stands in for
// the camera and its failure is reported as the camera's pipeline reports it.
#include <gtest/gtest.h>

#include <QWidget>

#include "adapters/qt/capture_preview.h"
#include "tests/unit/camera_test_support.h"

namespace {

constexpr QRgb kCameraColour = qRgb(0, 200, 0);

struct LostCameraRig {
    QWidget clientArea;
    std::vector<std::string> statuses;
    bool plugged = true;
    int cameraOpenings = 0;
    QtCapturePreview preview{
        &clientArea, [this](const std::string& text, MessageKind) { statuses.push_back(text); },
        [this] {
            return plugged ? std::vector<VideoDevice>{{"USB Camera", "/dev/video7", nullptr}}
                           : std::vector<VideoDevice>{};
        },
        [this](const VideoSourceChoice& spec, const std::vector<VideoDevice>& cameras,
               std::string& error) {
            if (spec.kind != VideoSourceKind::camera) return VideoPipeline::open(spec, {}, error);
            ++cameraOpenings;
            return VideoPipeline::open(solidTestPicture(kCameraColour), cameras, error);
        }};

    bool showsCamera() const {
        const VideoPipeline* source = preview.window() ? preview.window()->source() : nullptr;
        return source && source->spec() == solidTestPicture(kCameraColour);
    }
    bool showsTestPicture() const {
        const VideoPipeline* source = preview.window() ? preview.window()->source() : nullptr;
        return source && source->spec() == VideoSourceChoice{};
    }
};

TEST(LostCamera, TheTestPictureStandsInUntilTheCameraIsBack) {
    testApplication();
    LostCameraRig rig;
    rig.preview.open();
    ASSERT_TRUE(rig.showsCamera());
    const VideoSourceChoice camera{VideoSourceKind::camera, "USB Camera", {}, {}};

    rig.plugged = false;
    rig.preview.liveSourceFailed(camera, "camera USB Camera: the device is gone");
    EXPECT_TRUE(rig.showsTestPicture());
    ASSERT_GE(rig.statuses.size(), 2u);
    EXPECT_EQ(rig.statuses[rig.statuses.size() - 2], "camera USB Camera: the device is gone");
    EXPECT_EQ(rig.statuses.back(),
              "camera USB Camera went away: the TX screen shows the test picture until it is "
              "back");

    // Two looks find nothing: the test picture stays and nothing is opened.
    const int openings = rig.cameraOpenings;
    QTest::qWait(static_cast<int>(2 * QtCapturePreview::kCameraWatchInterval.count() + 300));
    EXPECT_TRUE(rig.showsTestPicture());
    EXPECT_EQ(rig.cameraOpenings, openings);

    rig.plugged = true;
    EXPECT_TRUE(waitUntil([&] { return rig.showsCamera(); }, 5000));
    EXPECT_EQ(rig.statuses.back(), "camera USB Camera is back: the TX screen sends it again");
    EXPECT_EQ(rig.cameraOpenings, openings + 1);

    // Another failure of a source that is not a camera changes nothing but the status line.
    rig.preview.liveSourceFailed(VideoSourceChoice{}, "the test picture: stopped");
    EXPECT_TRUE(rig.showsCamera());
}

}  // namespace
