// SPDX-License-Identifier: GPL-3.0-or-later
// What the window is told to send: a queue of pictures given as the station's command goes
// out each picture for the frames asked, every frame the picture the preview shows; pictures
// dropped on the TX screen are sent, a drop elsewhere is not; the identification dialog
// refuses what cannot be drawn or keyed; the on-air strip tells the time left; and the
// identification and fit survive a restart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <cstdlib>

#include "adapters/qt/identification_dialog.h"
#include "adapters/qt/on_air_strip.h"
#include "adapters/qt/transmit_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/loopback_station_window.h"
#include "tx/grey_conversion.h"

namespace {

// Passes every picture on, and keeps each composed picture's grey at the centre.
class RecordingSource : public TransmitPictureSource {
  public:
    // Holds a reference only, so the preview must outlive this source; the test declares it first
    // for that reason.
    explicit RecordingSource(QtCapturePreview& preview) : preview_(preview) {}
    bool composeTxPicture(BottomUpImage& picture) override {
        // A picture the preview fails to compose is not recorded, so both vectors have one entry
        // for each picture handed on, in the order composed.
        if (!preview_.composeTxPicture(picture)) return false;
        TxPicture grey;
        convertToTxPicture(picture.bytes.data(), picture.rowBytes, grey);
        // Row 60 and column 46 are the middle of the 120 by 93 cells. The value is read after the
        // conversion to grey, not from the colour bytes.
        centres.push_back(grey.cells[60][46]);
        const BottomUpImage& shown = preview_.window()->composedPicture();
        // Compared at once, while the preview still holds this picture; a later composition could
        // replace it.
        shownAsSent.push_back(shown.bytes == picture.bytes);
        return true;
    }
    void identify(const Identification& identification) override {
        preview_.identify(identification);
    }
    std::string plan(PictureFit fit, const std::vector<std::string>& pictures, int64_t framesEach,
                     bool loop) override {
        // The preview's answer goes back unchanged, so that a refusal still reaches the station.
        return preview_.plan(fit, pictures, framesEach, loop);
    }
    std::vector<int> centres;
    std::vector<bool> shownAsSent;

  private:
    QtCapturePreview& preview_;
};

std::string writeGrey(const TempFolder& folder, const std::string& name, int grey) {
    // One pixel for each cell, 93 by 120, and PNG keeps the grey exactly, so a test can expect the
    // very number it asked for.
    QImage image(93, 120, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    const std::string path = folder.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

TEST(TransmitChoicesWindow, AQueueSendsEachPictureForTheFramesAskedAsThePreviewShowsIt) {
    LoopbackStationWindow rig;
    TempFolder folder;
    QtCapturePreview capture(
        rig.window.clientArea(), [](const std::string&, MessageKind) {},
        [] { return std::vector<VideoDevice>{}; });
    RecordingSource source(capture);
    ASSERT_TRUE(rig.open(capture, &source));
    TransmitPlan plan;
    // The two greys lie far apart, so the recorded centres tell which file each frame came from.
    plan.pictures = {writeGrey(folder, "dark.png", 40), writeGrey(folder, "light.png", 200)};
    plan.framesEach = 2;
    plan.loop = true;
    runStationCommand(rig.station, SetTransmitPlan{plan});
    EXPECT_EQ(rig.station.view.transmitPlan, plan);
    rig.startTxRx();
    rig.passFrames(8);
    // Must stop the test when it fails, because the range below reads six entries.
    ASSERT_GE(source.centres.size(), 6u);
    // Two frames of each picture, then the loop starts again with the dark one. Without the loop
    // the fifth and sixth entries would not be 40 by way of the queue.
    const std::vector<int> expected = {40, 40, 200, 200, 40, 40};
    EXPECT_EQ(std::vector<int>(source.centres.begin(), source.centres.begin() + 6), expected);
    for (bool same : source.shownAsSent) EXPECT_TRUE(same);

    // A picture that cannot be read leaves the source's pictures on, and says so.
    plan.pictures = {folder.file("missing.png")};
    // Only the list of pictures is replaced; the frames for each and the loop stay as set above.
    runStationCommand(rig.station, SetTransmitPlan{plan});
    EXPECT_TRUE(rig.station.view.transmitPlan.pictures.empty());
    // Locals are destroyed in reverse order, so the rig goes last. Closing here happens while the
    // preview and the source still exist.
    rig.window.close();
}

// A drop of files at a point of the client area, as the window's drop handler takes it.
void drop(MainWindow& window, const QStringList& files, QPoint at) {
    // The position is tested first, and files let go outside the TX screen are never passed on. No
    // real drop event is needed.
    if (window.onTxScreen(at)) window.dropFilesOnTxScreen(files);
}

TEST(TransmitChoicesWindow, PicturesDroppedOnTheTxScreenAreSent) {
    LoopbackStationWindow rig;
    TempFolder folder;
    QtCapturePreview capture(
        rig.window.clientArea(), [](const std::string&, MessageKind) {},
        [] { return std::vector<VideoDevice>{}; });
    ASSERT_TRUE(rig.open(capture, &capture));
    const std::string picture = writeGrey(folder, "dropped.png", 180);
    // On the RX screen: nothing changes.
    drop(rig.window, {QString::fromStdString(picture)}, QPoint(430, 80));
    // The point at x 430 is off the TX screen, the one at x 80 is on it, and the height is the
    // same, so only the side decides.
    EXPECT_TRUE(rig.station.view.transmitPlan.pictures.empty());
    drop(rig.window, {QString::fromStdString(picture)}, QPoint(80, 80));
    EXPECT_EQ(rig.station.view.transmitPlan.pictures, std::vector<std::string>{picture});
    BottomUpImage sent;
    // The plan holds just the path. Composing a picture shows that the file was also read and is
    // what goes out.
    ASSERT_TRUE(capture.composeTxPicture(sent));
    TxPicture grey;
    convertToTxPicture(sent.bytes.data(), sent.rowBytes, grey);
    EXPECT_EQ(grey.cells[60][46], 180);
    rig.window.close();
}

TEST(TransmitChoicesWindow, TheIdentificationDialogRefusesWhatCannotBeDrawnOrKeyed) {
    testApplication();
    struct Case {
        const char* callsign;
        const char* caption;
        bool morse;
        bool accepted;
    };
    // The caption with an underscore is refused even with Morse off, and an empty callsign is
    // refused with Morse on. An empty caption is allowed, and a callsign in small letters is
    // accepted.
    const Case cases[] = {
        {"k1abc", "QRZ?", true, true},
        {"K1ABC", "snake_case", false, false},
        {"", "HELLO", true, false},
        {"K1ABC", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callsign + std::string(" / ") + c.caption);
        IdentificationDialog dialog(Identification{});
        dialog.findChild<QLineEdit*>("callsign")->setText(c.callsign);
        dialog.findChild<QLineEdit*>("caption")->setText(c.caption);
        dialog.findChild<QComboBox*>("captionAtTop")->setCurrentIndex(1);
        dialog.findChild<QCheckBox*>("morse")->setChecked(c.morse);
        // Called directly, without running the dialog. A refusal leaves the result at its initial
        // value, which is Rejected.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // The problem line must be empty exactly when the entries are accepted, so each refusal
        // has to give a reason.
        EXPECT_EQ(dialog.findChild<QLabel*>("problem")->text().isEmpty(), c.accepted);
        if (c.accepted) {
            // The callsign comes back in capitals whatever was typed: k1abc is read as K1ABC.
            EXPECT_EQ(dialog.identification().callsign,
                      QString(c.callsign).toUpper().toStdString());
            EXPECT_TRUE(dialog.identification().captionAtTop);
            EXPECT_EQ(dialog.identification().morse, c.morse);
        }
    }
}

TEST(TransmitChoicesWindow, TheOnAirStripShowsTheTimeLeft) {
    testApplication();
    struct Case {
        bool onAir;
        int secondsLeft;
        const char* shown;
    };
    // 598 seconds are 9 * 60 + 58, and the seconds take two digits, so 5 shows as 0:05. On the
    // air, -1 stands for no time to count down; off the air the text is empty even with 30 seconds
    // given.
    const Case cases[] = {
        {true, 598, "9:58 left"}, {true, 5, "0:05 left"}, {true, -1, "no radio keyed"},
        {false, -1, ""},          {false, 30, ""},
    };
    // One strip serves all the cases, so each call must also clear what the one before it showed.
    OnAirStrip strip(nullptr);
    for (const Case& c : cases) {
        StationView view;
        view.onAir = c.onAir;
        view.transmitSecondsLeft = c.secondsLeft;
        strip.show(view);
        EXPECT_EQ(strip.timeText().toStdString(), c.shown) << c.secondsLeft;
    }
}

TEST(TransmitChoicesWindow, IdentificationAndFitSurviveARestart) {
    TempFolder config;
    // Both paths are set before any settings file is opened, so the defaults are read from an
    // empty folder and not from the user's own settings.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.path()));
    Identification identification{"DL2XYZ", "CQ 73", true, true, true, 25, 650};
    {
        SettingsFile file;
        EXPECT_EQ(rememberedIdentification(file), Identification{});
        EXPECT_EQ(rememberedPictureFit(file), PictureFit::pad);
        rememberIdentification(file, identification);
        rememberPictureFit(file, PictureFit::crop);
        // Writes the values out, so that the second object below finds them as a restarted program
        // would.
        file.sync();
    }
    {
        // A new object after the first is gone plays the restart.
        SettingsFile file;
        EXPECT_EQ(rememberedIdentification(file), identification);
        EXPECT_EQ(rememberedPictureFit(file), PictureFit::crop);
        // A value that is not ours keeps its default; the rest is read.
        file.setText("identification/morse-wpm", "fast");
        file.setText("identification/caption", "snake_case");
        // Only the two spoiled values fall back, the speed to 20 and the caption to empty. The
        // comparison covers the other fields too, so one bad entry must not reset the rest.
        Identification read = identification;
        read.morseWordsPerMinute = 20;
        read.caption.clear();
        EXPECT_EQ(rememberedIdentification(file), read);
    }
}

}  // namespace
