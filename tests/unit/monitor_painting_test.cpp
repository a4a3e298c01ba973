// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor's widgets draw only what changed. The spectrum view keeps its waterfall as slices
// scaled once each: what it shows must be, pixel for pixel, what one scaled drawing of all the
// slices shows (as slices come in, after the view is resized and after the band width
// changes). And for the spectrum, the level meter (which repaints its clipping mark only when
// it goes on or off) and the picture (which repaints only the picture that changed), what
// reaches the screen change by change must be what a whole repaint draws.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <deque>
#include <vector>

#include "adapters/qt/level_meter.h"
#include "adapters/qt/picture_view.h"
#include "adapters/qt/spectrum_view.h"
#include "tests/support/qt_application.h"

namespace {

constexpr double kFloorDb = -100;
constexpr double kTopHertz = 3000;

// A level for every band and slice, varied enough that a slice or band out of place shows.
std::vector<float> sliceLevels(int bands, int number) {
    std::vector<float> levels(static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) {
        levels[static_cast<size_t>(band)] =
            static_cast<float>(kFloorDb - kFloorDb * ((band * 7 + number * 13) % 50) / 49.0);
    }
    return levels;
}

struct FedView {
    SpectrumView view;
    std::deque<std::vector<float>> shown;  // newest first
    double bandHertz = 12;
    double oscillatorHertz = 1700;
    SpectrumView::Oscillator oscillator = SpectrumView::Oscillator::nco;

    void feed(int count, int bands) {
        for (int i = 0; i < count; ++i) {
            const std::vector<float> levels = sliceLevels(bands, static_cast<int>(shown.size()));
            if (!shown.empty() && shown.front().size() != levels.size()) shown.clear();
            shown.push_front(levels);
            view.showSlice(levels, bandHertz, kFloorDb, oscillatorHertz, oscillator);
        }
    }

    // The waterfall as one scaled drawing of all its slices, and where it lands.
    QImage expected(QRect& drawn) const {
        const int bands = static_cast<int>(shown.front().size());
        QImage slices(bands, SpectrumView::kWaterfallSlices, QImage::Format_RGB32);
        slices.fill(Qt::black);
        for (size_t row = 0; row < std::min<size_t>(shown.size(), slices.height()); ++row) {
            for (int band = 0; band < bands; ++band) {
                const double fraction =
                    (shown[row][static_cast<size_t>(band)] - kFloorDb) / -kFloorDb;
                slices.setPixel(band, static_cast<int>(row),
                                SpectrumView::waterfallColour(fraction));
            }
        }
        const QRectF source(0, 0, std::min<double>(bands, kTopHertz / bandHertz),
                            SpectrumView::kWaterfallSlices);
        const QRect area = view.waterfallRect();
        const QRectF target(view.xOfHertz(0), area.top(),
                            view.xOfHertz(source.width() * bandHertz) - view.xOfHertz(0) + 1,
                            area.height());
        drawn = target.toAlignedRect() & area;
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.drawImage(target, slices, source);
        return image;
    }

    // Pixels of the waterfall that differ from the expected drawing; the markers' dotted
    // columns are drawn over it and left out.
    int differences() {
        QRect drawn;
        const QImage wanted = expected(drawn);
        const QImage seen = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<int> markerColumns;
        for (auto marker : {SpectrumView::Marker::sync, SpectrumView::Marker::black,
                            SpectrumView::Marker::white, SpectrumView::Marker::oscillator}) {
            markerColumns.push_back(view.xOfHertz(view.markerHertz(marker)));
        }
        int wrong = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.left(); x <= drawn.right(); ++x) {
                if (std::ranges::find(markerColumns, x) != markerColumns.end()) continue;
                if (seen.pixel(x, y) != wanted.pixel(x, y)) ++wrong;
            }
        }
        return wrong;
    }
};

TEST(SpectrumView, WaterfallIsTheScaledDrawingOfItsSlices) {
    testApplication();
    FedView fed;
    fed.view.resize(420, 220);
    fed.feed(30, 334);
    EXPECT_EQ(fed.differences(), 0) << "after 30 slices";

    // Another size, odd in both directions, then more slices.
    fed.view.resize(517, 301);
    EXPECT_EQ(fed.differences(), 0) << "after the resize";
    fed.feed(7, 334);
    EXPECT_EQ(fed.differences(), 0) << "after slices at the new size";

    // More slices than the waterfall holds: the oldest have gone.
    fed.feed(SpectrumView::kWaterfallSlices + 5, 334);
    EXPECT_EQ(fed.differences(), 0) << "after a full waterfall";

    // Narrower bands, so more of them: the waterfall starts again with the new bands.
    fed.bandHertz = 10;
    fed.feed(12, 401);
    EXPECT_EQ(fed.differences(), 0) << "after the band width changed";
}

// Shows the widget on its own at the size given.
void showAlone(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

// What the widget, shown on its own, has on the screen, and what a whole repaint of it draws.
int screenDifferences(QWidget& widget) {
    QCoreApplication::processEvents();
    const QImage onScreen =
        widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage repainted = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (onScreen.size() != repainted.size()) return -1;
    int wrong = 0;
    for (int y = 0; y < onScreen.height(); ++y) {
        for (int x = 0; x < onScreen.width(); ++x)
            wrong += onScreen.pixel(x, y) != repainted.pixel(x, y);
    }
    return wrong;
}

TEST(SpectrumView, WhatReachesTheScreenSliceBySliceIsAWholeRepaint) {
    testApplication();
    FedView fed;
    showAlone(fed.view, QSize(430, 230));
    for (int round = 0; round < 6; ++round) {
        // The oscillator's marker moves now and then, by a pixel or more or by less than one
        // (its label's figure changing alone), and the lock takes over from the NCO.
        if (round >= 2) fed.oscillatorHertz = 1700 + 35 * round;
        if (round == 4) fed.oscillatorHertz += 1;
        if (round == 5) fed.oscillator = SpectrumView::Oscillator::lock;
        fed.feed(3, 334);
        EXPECT_EQ(screenDifferences(fed.view), 0) << "round " << round;
    }
    EXPECT_EQ(fed.view.oscillatorLabel(), QStringLiteral("lock mixer 1875 Hz"));
}

// Numbers every 500 Hz where they fit, every 1000 Hz on a narrow view; never at the ends,
// where they would be cut off.
TEST(SpectrumView, ScaleNumbersWholeStepsThatFit) {
    testApplication();
    SpectrumView view;
    view.resize(420, 220);
    EXPECT_EQ(view.scaleHertz(), (std::vector<int>{500, 1000, 1500, 2000, 2500}));
    view.resize(150, 220);
    EXPECT_EQ(view.scaleHertz(), (std::vector<int>{1000, 2000}));
    const QRect scale = view.scaleRect();
    EXPECT_GT(scale.top(), view.spectrumRect().bottom());
    EXPECT_LT(scale.bottom(), view.waterfallRect().top());
}

// A scale from the floor to 0 dB, every 6 dB where the numbers fit, every 12 on a narrow meter;
// under the bar, which the held peak's tick does not leave.
TEST(LevelMeter, ScaleNumbersTheFloorToFullScale) {
    testApplication();
    LevelMeter meter;
    meter.resize(400, meter.sizeHint().height());
    meter.showLevel(-20, -10, -48, false);
    EXPECT_EQ(meter.scaleDb(), (std::vector<int>{-48, -42, -36, -30, -24, -18, -12, -6, 0}));
    meter.resize(meter.minimumSizeHint());
    EXPECT_EQ(meter.scaleDb(), (std::vector<int>{-48, -36, -24, -12, 0}));
    meter.showLevel(-20, -10, -60, false);
    EXPECT_EQ(meter.scaleDb().front(), -60);
    EXPECT_GE(meter.scaleRect().top(), meter.clipMarkRect().top() + 4);
}

TEST(LevelMeter, WhatReachesTheScreenIsAWholeRepaint) {
    testApplication();
    LevelMeter meter;
    showAlone(meter, meter.sizeHint());
    struct Reading {
        double levelDb, heldDb;
        bool clip;
        double floorDb = -60;
    };
    // The floor moving redraws the scale.
    for (const Reading r :
         {Reading{-20, -10, false}, Reading{-0.1, -0.1, true}, Reading{-3, -0.1, true},
          Reading{-30, -12, false}, Reading{-25, -12, false}, Reading{-25, -12, false, -48}}) {
        meter.showLevel(r.levelDb, r.heldDb, r.floorDb, r.clip);
        EXPECT_EQ(screenDifferences(meter), 0) << r.levelDb << " dB, clip " << r.clip;
    }
}

// The pictures last given, scaled as the view scales them, where it puts them.
int pictureDifferences(PictureView& view, const QImage& rx, const QImage& tx) {
    const QImage seen = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Qt::TransformationMode mode =
        view.smooth() ? Qt::SmoothTransformation : Qt::FastTransformation;
    int wrong = 0;
    const auto compare = [&](const QImage& picture, const QRect& place) {
        const QImage wanted = picture.scaled(place.size(), Qt::IgnoreAspectRatio, mode)
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < place.height(); ++y) {
            for (int x = 0; x < place.width(); ++x) {
                wrong += seen.pixel(place.x() + x, place.y() + y) != wanted.pixel(x, y);
            }
        }
    };
    compare(rx, view.rxRect());
    if (view.showsTx()) compare(tx, view.txRect());
    return wrong;
}

TEST(PictureView, EachNewPictureReachesTheScreenScaled) {
    testApplication();
    PictureView view;
    showAlone(view, QSize(700, 500));
    std::vector<uint8_t> rows(96 * 3 * 120);
    std::vector<int16_t> grey(93 * 120);
    QImage rx(96, 120, QImage::Format_RGB32);
    QImage tx(93, 120, QImage::Format_RGB32);
    tx.fill(Qt::black);  // as the view starts
    for (int change = 0; change < 6; ++change) {
        SCOPED_TRACE(change);
        if (change == 3) view.setSmooth(true);
        if (change == 5) view.setShowTx(false);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i] = static_cast<uint8_t>(i * 7 + change * 40);
        }
        for (int y = 0; y < 120; ++y) {
            const uint8_t* pixel = &rows[static_cast<size_t>(119 - y) * 96 * 3];
            for (int x = 0; x < 96; ++x, pixel += 3)
                rx.setPixel(x, y, qRgb(pixel[2], pixel[1], pixel[0]));
        }
        view.setRxRows(rows.data());
        EXPECT_EQ(screenDifferences(view), 0) << "a received picture";
        EXPECT_EQ(pictureDifferences(view, rx, tx), 0) << "a received picture";

        for (size_t i = 0; i < grey.size(); ++i) {
            grey[i] = static_cast<int16_t>((i * 3 + change * 50) % 256);
            tx.setPixel(static_cast<int>(i % 93), static_cast<int>(i / 93),
                        qRgb(grey[i], grey[i], grey[i]));
        }
        view.setTxGrey(grey.data(), 93, 120);
        EXPECT_EQ(screenDifferences(view), 0) << "a sent picture";
        EXPECT_EQ(pictureDifferences(view, rx, tx), 0) << "a sent picture";
    }
}

}  // namespace
