// The spectrum view keeps its waterfall as slices scaled once each and repaints only what a slice
// changes; what it shows must be, pixel for pixel, what one scaled drawing of all the slices
// shows (as slices come in, after the view is resized and after the band width changes), and
// what reaches the screen slice by slice must be what a whole repaint draws. The level meter,
// which repaints its clipping mark only when it goes on or off, is held to the same.
#include "adapters/qt/spectrum_view.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <deque>
#include <vector>

#include "adapters/qt/level_meter.h"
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

    void feed(int count, int bands) {
        for (int i = 0; i < count; ++i) {
            const std::vector<float> levels = sliceLevels(bands, static_cast<int>(shown.size()));
            if (!shown.empty() && shown.front().size() != levels.size()) shown.clear();
            shown.push_front(levels);
            view.showSlice(levels, bandHertz, kFloorDb, 1700);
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
    fed.view.resize(430, 230);
    fed.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fed.view));
    for (int round = 0; round < 4; ++round) {
        fed.feed(3, 334);
        EXPECT_EQ(screenDifferences(fed.view), 0) << "round " << round;
    }
}

TEST(LevelMeter, WhatReachesTheScreenIsAWholeRepaint) {
    testApplication();
    LevelMeter meter;
    meter.resize(300, 18);
    meter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meter));
    struct Reading {
        double levelDb, heldDb;
        bool clip;
    };
    for (const Reading r :
         {Reading{-20, -10, false}, Reading{-0.1, -0.1, true}, Reading{-3, -0.1, true},
          Reading{-30, -12, false}, Reading{-25, -12, false}}) {
        meter.showLevel(r.levelDb, r.heldDb, -60, r.clip);
        EXPECT_EQ(screenDifferences(meter), 0) << r.levelDb << " dB, clip " << r.clip;
    }
}

}  // namespace
