// SPDX-License-Identifier: GPL-3.0-or-later
// The TX screen preview through the real test source and the real CaptureWindow, and the
// picture it composes for the transmitter, converted as it converts it: colours give their grey
// levels, a picture of the size sent maps pixel for pixel, the window around the preview never
// matters, and the preview shows exactly what is sent. Opening again leaves one live preview; a
// missing camera falls back to the test picture; a source that cannot be used is refused in
// the dialogs and the old one stays.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "adapters/qt/capture_format_dialog.h"
#include "adapters/qt/capture_preview.h"
#include "adapters/qt/capture_source_dialog.h"
#include "tests/support/shape_card.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/camera_test_support.h"
#include "tx/grey_conversion.h"

namespace {

constexpr QRgb kBackground = qRgb(158, 202, 245);

// Stands in for the main window's client area: the background colour, and on request a
// pattern over the parts of the grab square that are not sent (above y = 28, right of x = 132).
class ClientArea : public QWidget {
  public:
    ClientArea() { resize(540, 360); }
    bool patternOutside = false;
    // Drawn at y = 28 and 29, the two sent rows above the preview.
    QRgb rowAbovePreview = kBackground;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kBackground));
        painter.fillRect(QRect(40, 28, 93, 2), QColor(rowAbovePreview));
        if (patternOutside) {
            for (int x = 0; x < 128; x += 2) {
                painter.fillRect(QRect(40 + x, 20, 1, 8), Qt::white);
            }
            painter.fillRect(QRect(140, 20, 28, 128), Qt::red);
        }
    }
};

// The preview's picture as the transmitter takes it.
TxPicture sentPicture(QtCapturePreview& preview, BottomUpImage* composed = nullptr) {
    BottomUpImage picture;
    EXPECT_TRUE(preview.composeTxPicture(picture));
    EXPECT_EQ(picture.width, kTxColumns);
    EXPECT_EQ(picture.height, kTxRows);
    TxPicture grey;
    convertToTxPicture(picture.bytes.data(), picture.rowBytes, grey);
    if (composed) {
        *composed = picture;
    }
    return grey;
}

class PreviewTest : public ::testing::Test {
  protected:
    PreviewTest() { area.show(); }

    std::unique_ptr<QtCapturePreview> makePreview(std::vector<VideoDevice> cameras = {}) {
        return std::make_unique<QtCapturePreview>(
            &area, [this](const std::string& text, MessageKind) { statuses.push_back(text); },
            [cameras] { return cameras; });
    }

    // Until the preview shows a frame entirely in colour.
    static bool showsColour(const QtCapturePreview& preview, QRgb colour) {
        return waitUntil([&] {
            return preview.window() && allPixelsAre(preview.window()->shownFrame(), colour);
        });
    }

    void use(QtCapturePreview& preview, const VideoSourceChoice& spec) {
        std::string error;
        ASSERT_TRUE(preview.chooseSource(spec, error)) << error;
    }

    QApplication& application = testApplication();
    ClientArea area;
    std::vector<std::string> statuses;
};

TEST_F(PreviewTest, OpenPlacesOnePreviewOnTheTxScreen) {
    auto preview = makePreview();
    preview->open();
    ASSERT_NE(preview->window(), nullptr);
    EXPECT_EQ(preview->window()->parentWidget(), &area);
    EXPECT_EQ(preview->window()->geometry(), QRect(40, 30, 100, 120));
    EXPECT_TRUE(preview->window()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !preview->window()->shownFrame().isNull(); }));
}

TEST_F(PreviewTest, SolidColoursGiveTheirGreyLevelsOverTheSentPart) {
    struct Case {
        QRgb colour;
        int grey;
    };
    const Case cases[] = {{qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 0},
                          {qRgb(255, 0, 0), 76},      {qRgb(0, 255, 0), 150},
                          {qRgb(0, 0, 255), 29},      {qRgb(128, 128, 128), 128}};
    auto preview = makePreview();
    // Stretched, a solid frame of any shape fills the whole preview.
    preview->setFit(PictureFit::stretch);
    preview->open();
    for (const Case& c : cases) {
        use(*preview, solidTestPicture(c.colour));
        ASSERT_TRUE(showsColour(*preview, c.colour)) << std::hex << c.colour;
        const TxPicture picture = sentPicture(*preview);
        int wrong = 0;
        for (int r = 0; r < kTxRows; ++r) {
            for (int col = 0; col < kTxColumns; ++col) {
                wrong += picture.cells[r][col] != c.grey;
            }
        }
        EXPECT_EQ(wrong, 0) << "grey " << c.grey;
    }
}

// A 93 x 120 card, the size sent, used pixel for pixel: grey 100 with a white column 92, a
// grey-200 row 119 and a grey-50 row 0.
std::string writeCard(const TempFolder& folder, const char* name) {
    QImage card(kTxColumns, kTxRows, QImage::Format_RGB32);
    card.fill(qRgb(100, 100, 100));
    for (int y = 0; y < kTxRows; ++y) card.setPixel(92, y, qRgb(255, 255, 255));
    for (int x = 0; x < 92; ++x) {
        card.setPixel(x, 119, qRgb(200, 200, 200));
        card.setPixel(x, 0, qRgb(50, 50, 50));
    }
    const std::string path = folder.file(name);
    EXPECT_TRUE(card.save(QString::fromStdString(path)));
    return path;
}

// The picture sent is the card, and what the window shows around the preview changes
// nothing; the preview shows, pixel for pixel, the picture sent.
TEST_F(PreviewTest, SentPictureIsTheCardAndThePreviewShowsIt) {
    TempFolder folder;
    auto preview = makePreview();
    preview->open();
    use(*preview, {VideoSourceKind::imageFile, {}, writeCard(folder, "plain.png"), {}});
    ASSERT_TRUE(waitUntil([&] { return !preview->window()->shownFrame().isNull(); }));
    BottomUpImage plainPicture;
    const TxPicture plain = sentPicture(*preview, &plainPicture);
    EXPECT_EQ(plain.cells[0][0], 50);
    EXPECT_EQ(plain.cells[1][50], 100);
    EXPECT_EQ(plain.cells[119][0], 200);
    for (int r = 0; r < kTxRows; ++r) {
        EXPECT_EQ(plain.cells[r][92], 255) << "row " << r;
    }

    area.patternOutside = true;
    area.rowAbovePreview = qRgb(0, 0, 0);
    area.update();
    QCoreApplication::processEvents();
    const TxPicture patterned = sentPicture(*preview);
    EXPECT_EQ(std::memcmp(plain.cells, patterned.cells, sizeof plain.cells), 0);

    QImage shown(kTxColumns, kTxRows, QImage::Format_RGB888);
    preview->window()->render(&shown, QPoint(), QRegion(0, 0, kTxColumns, kTxRows));
    int differing = 0;
    for (int y = 0; y < kTxRows; ++y) {
        const uint8_t* sent = plainPicture.bytes.data() +
                              static_cast<size_t>(kTxRows - 1 - y) * plainPicture.rowBytes;
        for (int x = 0; x < kTxColumns; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            differing += qBlue(pixel) != sent[3 * x] || qGreen(pixel) != sent[3 * x + 1] ||
                         qRed(pixel) != sent[3 * x + 2];
        }
    }
    EXPECT_EQ(differing, 0);
}

// While a picture handed in stands in for the source's frames, nothing shows or sends them: the
// source sends none, and runs again once the picture is taken back.
TEST_F(PreviewTest, APictureHandedInStopsTheSourceUntilItIsTakenBack) {
    auto preview = makePreview();
    preview->open();
    use(*preview, solidTestPicture(qRgb(0, 0, 255)));
    VideoPipeline* source = preview->window()->source();
    ASSERT_NE(source, nullptr);
    source->setFrameInterval(std::chrono::milliseconds(0));
    int frames = 0;
    source->setFrameHandler([&](const QImage&) { ++frames; });
    ASSERT_TRUE(waitUntil([&] { return frames >= 2; }));

    QImage card(kTxColumns, kTxRows, QImage::Format_RGB32);
    card.fill(Qt::white);
    preview->setPicture(card);
    // Frames already on their way when it stopped may still come in.
    QTest::qWait(300);
    const int atStop = frames;
    // The test source sends fifteen a second while it runs.
    QTest::qWait(1000);
    EXPECT_EQ(frames, atStop);
    EXPECT_EQ(sentPicture(*preview).cells[60][46], 255);

    preview->setPicture(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return frames >= atStop + 2; }));
}

// A landscape picture file as the preview's source: with pad and crop the square on it is sent
// square, with pad between black bars above and below; stretch squeezes it as before.
TEST_F(PreviewTest, FitsKeepTheShapeOfALandscapePicture) {
    TempFolder folder;
    const std::string path = folder.file("landscape.png");
    ASSERT_TRUE(shape_card::card({200, 100}, 50).save(QString::fromStdString(path)));
    struct Case {
        PictureFit fit;
        double shape;
        bool barAbove;
    };
    const Case cases[] = {{PictureFit::pad, 1.0, true},
                          {PictureFit::crop, 1.0, false},
                          {PictureFit::stretch, 0.42, false}};
    for (const Case& c : cases) {
        auto preview = makePreview();
        preview->setFit(c.fit);
        preview->open();
        use(*preview, {VideoSourceKind::imageFile, {}, path, {}});
        ASSERT_TRUE(waitUntil([&] { return preview->window()->shownFrame().width() == 200; }));
        const TxPicture sent = sentPicture(*preview);
        const shape_card::Box box = shape_card::whiteBox(
            kTxColumns, kTxRows, [&](int x, int y) { return sent.cells[y][x]; });
        EXPECT_NEAR(box.shape(), c.shape, 0.1) << box.width() << " x " << box.height();
        EXPECT_EQ(sent.cells[10][46] == 0, c.barAbove) << sent.cells[10][46];
        EXPECT_GT(sent.cells[60][10], 0);
    }
}

TEST_F(PreviewTest, OpeningAgainLeavesExactlyOneLivePreview) {
    auto preview = makePreview();
    preview->open();
    QPointer<CaptureWindow> first = preview->window();
    preview->disconnect();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(area.findChildren<CaptureWindow*>().isEmpty());

    preview->open();
    QPointer<CaptureWindow> second = preview->window();
    preview->open();
    EXPECT_TRUE(second.isNull());
    const QList<CaptureWindow*> live = area.findChildren<CaptureWindow*>();
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(live.front(), preview->window());
    EXPECT_EQ(live.front()->geometry(), QRect(40, 30, 100, 120));
    EXPECT_TRUE(waitUntil([&] { return !live.front()->shownFrame().isNull(); }));
}

TEST_F(PreviewTest, ChosenSourceOutlivesAReopen) {
    auto preview = makePreview();
    preview->open();
    use(*preview, solidTestPicture(qRgb(0, 255, 0)));
    preview->disconnect();
    preview->open();
    EXPECT_TRUE(showsColour(*preview, qRgb(0, 255, 0)));
}

TEST_F(PreviewTest, MissingCameraFallsBackToTheTestPicture) {
    struct Case {
        std::vector<VideoDevice> cameras;
        std::string statusStart;
    };
    const Case cases[] = {
        {{}, "No camera found"},
        {{{"Unplugged Camera", "/dev/video99", nullptr}}, "camera Unplugged Camera: "},
    };
    for (const Case& c : cases) {
        statuses.clear();
        auto preview = makePreview(c.cameras);
        preview->open();
        ASSERT_EQ(statuses.size(), 1u) << c.statusStart;
        EXPECT_TRUE(statuses[0].starts_with(c.statusStart)) << statuses[0];
        EXPECT_NE(statuses[0].find("test picture"), std::string::npos) << statuses[0];
        ASSERT_TRUE(preview->window() && preview->window()->source());
        EXPECT_EQ(preview->window()->source()->spec().kind, VideoSourceKind::testPicture);
        EXPECT_TRUE(waitUntil([&] { return !preview->window()->shownFrame().isNull(); }));
    }
}

TEST_F(PreviewTest, NoticeTellsWhatIsSentOnceTheSourceChanges) {
    TempFolder folder;
    auto preview = makePreview();
    preview->open();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_TRUE(statuses[0].starts_with("No camera found")) << statuses[0];
    const std::string picture = writeCard(folder, "card.png");
    use(*preview, {VideoSourceKind::imageFile, {}, picture, {}});
    EXPECT_EQ(statuses.back(), "The TX screen now sends picture " + picture);
    // Choosing the source that runs already changes nothing and says nothing.
    use(*preview, {VideoSourceKind::imageFile, {}, picture, {}});
    EXPECT_EQ(statuses.size(), 2u);
}

TEST_F(PreviewTest, ARememberedSourceIsOpenedFirstAndOneGoneFallsBack) {
    TempFolder folder;
    const std::string picture = writeCard(folder, "remembered.png");
    auto preview = makePreview();
    std::vector<VideoSourceChoice> chosen;
    preview->setSourceChosenHandler(
        [&chosen](const VideoSourceChoice& source) { chosen.push_back(source); });
    preview->preferSource({VideoSourceKind::imageFile, {}, picture, {}});
    preview->open();
    ASSERT_TRUE(preview->window() && preview->window()->source());
    EXPECT_EQ(preview->window()->source()->spec().path, picture);
    EXPECT_TRUE(statuses.empty()) << statuses[0];
    // Only the operator's choices are handed on to be remembered.
    EXPECT_TRUE(chosen.empty());
    use(*preview, {});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].kind, VideoSourceKind::testPicture);

    statuses.clear();
    auto later = makePreview();
    later->preferSource({VideoSourceKind::imageFile, {}, folder.file("gone.png"), {}});
    later->open();
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_NE(statuses[0].find("gone.png"), std::string::npos) << statuses[0];
    EXPECT_NE(statuses.back().find("test picture"), std::string::npos) << statuses.back();
    EXPECT_EQ(later->window()->source()->spec().kind, VideoSourceKind::testPicture);
}

TEST_F(PreviewTest, UnreadableFileIsRefusedAndThePreviousSourceStays) {
    TempFolder folder;
    writeTextFile(folder.file("letter.png"), "Dear operator,\n");
    auto preview = makePreview();
    preview->open();
    use(*preview, solidTestPicture(qRgb(255, 0, 0)));
    ASSERT_TRUE(showsColour(*preview, qRgb(255, 0, 0)));

    CaptureSourceDialog dialog(*preview, nullptr);
    dialog.pickFile = [&](VideoSourceKind) {
        return QString::fromStdString(folder.file("letter.png"));
    };
    QComboBox* list = dialog.sourceList();
    const int pictureEntry = list->findText("Picture file...");
    ASSERT_GE(pictureEntry, 0);
    emit list->activated(pictureEntry);

    EXPECT_TRUE(dialog.errorText().contains("letter.png")) << dialog.errorText().toStdString();
    EXPECT_EQ(list->currentText(), "Test picture");
    EXPECT_EQ(preview->window()->source()->spec(), solidTestPicture(qRgb(255, 0, 0)));
    // The notice tells what is sent: the red picture chosen before, not the refused file.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "The TX screen now sends the test picture");
    // Still live: frames keep arriving after the refusal.
    const qint64 shown = preview->window()->shownFrame().cacheKey();
    EXPECT_TRUE(waitUntil([&] { return preview->window()->shownFrame().cacheKey() != shown; }));
}

TEST_F(PreviewTest, SourceDialogSlidersApplyLive) {
    auto preview = makePreview();
    preview->open();
    use(*preview, solidTestPicture(qRgb(60, 60, 60)));
    ASSERT_TRUE(showsColour(*preview, qRgb(60, 60, 60)));
    CaptureSourceDialog dialog(*preview, nullptr);
    auto* brightness = qobject_cast<QSlider*>(dialog.controlSlider("Brightness"));
    ASSERT_NE(brightness, nullptr);
    brightness->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(waitUntil([&] { return qRed(preview->window()->shownFrame().pixel(0, 0)) > 200; }));
}

TEST_F(PreviewTest, FormatDialogAppliesTheChosenSize) {
    auto preview = makePreview();
    preview->open();
    CaptureFormatDialog dialog(*preview, nullptr);
    QListWidget* list = dialog.formatList();
    const QList<QListWidgetItem*> found =
        list->findItems("320 x 240, 5 frames/s", Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
    ASSERT_TRUE(dialog.apply()) << dialog.errorText().toStdString();
    EXPECT_EQ(preview->window()->source()->format().width, 320);
    EXPECT_TRUE(
        waitUntil([&] { return preview->window()->shownFrame().size() == QSize(320, 240); }));
    // The format holds across a reopen of the same source.
    preview->open();
    EXPECT_TRUE(
        waitUntil([&] { return preview->window()->shownFrame().size() == QSize(320, 240); }));
}

TEST_F(PreviewTest, FormatDialogNamesAPictureFilesOneFormat) {
    TempFolder folder;
    auto preview = makePreview();
    preview->open();
    use(*preview, {VideoSourceKind::imageFile, {}, writeCard(folder, "card.png"), {}});
    CaptureFormatDialog dialog(*preview, nullptr);
    EXPECT_TRUE(dialog.formatList()->isHidden());
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    // The pixel layout after the size depends on the decoder.
    EXPECT_EQ(texts.filter("The source offers no other format than 93 x 120").size(), 1)
        << texts.join(" | ").toStdString();
}

}  // namespace
