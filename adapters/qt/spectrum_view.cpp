// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/spectrum_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "signal/signal_format.h"

namespace {

// Draws a spectrum curve above a scrolling waterfall, with markers for the signal's tones and the
// oscillator. showSlice colours one set of band levels into a row of the ring image waterfall_ and
// asks for a repaint. paintEvent puts the picture together from cached layers, the backdrop and
// the scaled waterfall, and draws the dotted lines and the curve fresh. Each cache compares the
// values it was built from with the present ones before use, so a resize or a new pixel ratio
// needs no handling elsewhere.
constexpr double kTopHertz = 3000;
constexpr double kTopDb = 0;
constexpr int kWaterfallRows = SpectrumView::kWaterfallSlices;
// Two rows of labels above the curve: the signal's tones, and the oscillator below them, so
// that its label never lands on theirs.
constexpr int kLabelRow = 13;
constexpr int kRulerHeight = 2 * kLabelRow;
// The scale in Hz between the curve and the waterfall: ticks every 100 Hz, numbers every step.
constexpr int kScaleHeight = 14;
constexpr int kMinorStepHertz = 100;
constexpr int kMargin = 4;

const QColor kBackground(16, 16, 24);

// A device pixel of the waterfall's probe that no slice covers; the probe's slice indices,
// (slice << kBandBits) | band, stay below it.
constexpr QRgb kUncovered = 0xffffffff;
// The low 12 bits of a probe pixel hold the band, 0 to 4095, and the slice sits above them: slice
// 3, band 5 is 3 * 4096 + 5 = 12293. An RGB32 pixel has 24 colour bits, which leaves 12 for the
// slice.
constexpr int kBandBits = 12;
constexpr int kLastBand = (1 << kBandBits) - 1;

QSize deviceSize(const QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no edge bare: 421 pixels at 1.5 are 631.5, so
    // 632.
    return QSize(static_cast<int>(std::ceil(widget.width() * ratio)),
                 static_cast<int>(std::ceil(widget.height() * ratio)));
}

QImage deviceImage(const QWidget& widget) {
    QImage image(deviceSize(widget), QImage::Format_RGB32);
    // With the ratio set, a painter on the image works in the widget's own coordinates, and the
    // layout rectangles fit unchanged.
    image.setDevicePixelRatio(widget.devicePixelRatioF());
    return image;
}

// Lines are drawn in this order, so the oscillator's lies on top where it meets a tone's. The
// tones' labels are also pushed to the right in this order.
constexpr SpectrumView::Marker kMarkers[] = {
    SpectrumView::Marker::sync, SpectrumView::Marker::black, SpectrumView::Marker::white,
    SpectrumView::Marker::oscillator};

const char* markerLabel(SpectrumView::Marker marker) {
    switch (marker) {
        case SpectrumView::Marker::sync:
            return "sync";
        case SpectrumView::Marker::black:
            return "black";
        case SpectrumView::Marker::white:
            return "white";
        case SpectrumView::Marker::oscillator:
            // The oscillator's text changes with its frequency and comes from oscillatorLabel().
            break;
    }
    return "";
}

}  // namespace

SpectrumView::SpectrumView(QWidget* parent)
    : QWidget(parent), waterfall_(1, kWaterfallRows, QImage::Format_RGB32) {
    waterfall_.fill(Qt::black);
    // Qt does not clear the widget before painting, so paintEvent has to cover all of it; the
    // backdrop and the waterfall do so between them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont labels = font();
    labels.setPixelSize(kLabelRow - 2);
    setFont(labels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip(
        QStringLiteral("The input's spectrum over its waterfall, in Hz. Red: the sync tone; "
                       "grey: black; white: white. Cyan: the oscillator the input is mixed "
                       "with: the NCO of the station window's NCO read-out in manual receive; "
                       "with the lock on, the lock's own mixer, which the NCO does not move"));
}

QRgb SpectrumView::waterfallColour(double fraction) {
    // Quiet to loud: black, blue, yellow, white.
    fraction = std::clamp(fraction, 0.0, 1.0);
    struct Stop {
        double at;
        int r, g, b;
    };
    constexpr Stop stops[] = {
        {0.0, 0, 0, 0}, {0.35, 0, 0, 160}, {0.7, 230, 210, 0}, {1.0, 255, 255, 255}};
    for (size_t i = 1; i < std::size(stops); ++i) {
        if (fraction > stops[i].at) continue;
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        // Blends linearly between the two stops around fraction: 0.525 is halfway from 0.35 to
        // 0.7, which gives about (115, 105, 80).
        const double t = (fraction - a.at) / (b.at - a.at);
        return qRgb(static_cast<int>(a.r + t * (b.r - a.r)),
                    static_cast<int>(a.g + t * (b.g - a.g)),
                    static_cast<int>(a.b + t * (b.b - a.b)));
    }
    return qRgb(255, 255, 255);
}

void SpectrumView::showSlice(const std::vector<float>& bandLevelsDb, double bandHertz,
                             double floorDb, double oscillatorHertz, Oscillator oscillator) {
    // The markers and the grid are drawn where the slices do not reach: they change only when
    // the oscillator moves by a pixel or its label changes, or the floor changes.
    const QString label = oscillatorLabel();
    oscillator_ = oscillator;
    const double lastOscillatorHertz = oscillatorHertz_;
    oscillatorHertz_ = oscillatorHertz;
    // Compares new with old, so it has to stand before floorDb_ is overwritten, just as label was
    // taken before the oscillator's fields changed.
    const bool markersMove = xOfHertz(oscillatorHertz) != xOfHertz(lastOscillatorHertz) ||
                             floorDb != floorDb_ || oscillatorLabel() != label;
    latest_ = bandLevelsDb;
    bandHertz_ = bandHertz;
    floorDb_ = floorDb;
    const int bands = static_cast<int>(bandLevelsDb.size());
    // With another number of bands the old columns no longer fit, so the history starts again in
    // black. One column is kept even for no bands, since an image of no width would be null.
    if (waterfall_.width() != bands) {
        waterfall_ = QImage(std::max(1, bands), kWaterfallRows, QImage::Format_RGB32);
        waterfall_.fill(Qt::black);
    }
    // The new slice takes the row of the oldest.
    newestRow_ = rowOfSlice(kWaterfallRows - 1);
    auto* row = reinterpret_cast<QRgb*>(waterfall_.scanLine(newestRow_));
    for (int band = 0; band < bands; ++band) {
        // floorDb has to lie below kTopDb for this to run from quiet to loud. With a floor of -80
        // dB, a level of -20 gives 60 / 80 = 0.75.
        row[band] = waterfallColour((bandLevelsDb[band] - floorDb) / (kTopDb - floorDb));
    }
    // The scaled slices follow while their columns still name these bands; otherwise they are
    // all scaled again before the next paint.
    if (map_.bands == waterfall_.width() && !scaledSlices_.isNull()) scaleRow(newestRow_);
    // The rows are put together at the next paint, so several slices between two paints cost one
    // composition.
    waterfallChanged_ = true;
    // Labels and grid belong to the backdrop and reach outside the two areas, so a change to them
    // repaints the whole widget.
    if (markersMove) {
        update();
    } else {
        update(spectrumRect().united(waterfallRect()));
    }
}

// Slice 0 is the newest and higher numbers are older. With newestRow_ at 5 the oldest slice is in
// row 4, which showSlice overwrites next; the history scrolls without moving any rows.
int SpectrumView::rowOfSlice(int slice) const {
    return (newestRow_ + slice) % kWaterfallRows;
}

QRect SpectrumView::spectrumRect() const {
    // What the labels, the scale and the margins leave is split two to three between curve and
    // waterfall. At a height of 220, inner is 220 - 26 - 14 - 8 = 172; the curve gets 68 and the
    // waterfall, which takes the rest, 104.
    const int inner = height() - kRulerHeight - kScaleHeight - 2 * kMargin;
    return QRect(kMargin, kMargin + kRulerHeight, width() - 2 * kMargin, inner * 2 / 5);
}

QRect SpectrumView::scaleRect() const {
    const QRect spectrum = spectrumRect();
    // QRect::bottom() is the last row inside, so the next area starts one below it.
    return QRect(spectrum.left(), spectrum.bottom() + 1, spectrum.width(), kScaleHeight);
}

QRect SpectrumView::waterfallRect() const {
    const QRect scale = scaleRect();
    return QRect(scale.left(), scale.bottom() + 1, scale.width(),
                 height() - kMargin - (scale.bottom() + 1));
}

QString SpectrumView::oscillatorLabel() const {
    // Rounding to whole hertz also keeps the label, and with it the backdrop, unchanged while the
    // oscillator drifts by less.
    const QString hertz = QString::number(std::lround(oscillatorHertz_)) + QStringLiteral(" Hz");
    return (oscillator_ == Oscillator::lock ? QStringLiteral("lock mixer ")
                                            : QStringLiteral("NCO ")) +
           hertz;
}

std::vector<int> SpectrumView::scaleHertz() const {
    // Numbers every 500 Hz where they fit side by side with room between, else every 1000.
    const QFontMetrics metrics = fontMetrics();
    const int widest = metrics.horizontalAdvance(QStringLiteral("2500"));
    int step = 500;
    if (xOfHertz(step) - xOfHertz(0) < widest + metrics.horizontalAdvance(QStringLiteral("  "))) {
        step = 1000;
    }
    std::vector<int> numbered;
    // Both ends stay without a number: a step of 500 gives 500 to 2500, a step of 1000 gives 1000
    // and 2000. drawScale writes the unit at the right end.
    for (int hertz = step; hertz < kTopHertz; hertz += step) numbered.push_back(hertz);
    return numbered;
}

int SpectrumView::xOfHertz(double hertz) const {
    const QRect area = spectrumRect();
    // Maps 0 Hz to the first column and kTopHertz to the last, hence the width less one. In a
    // widget 420 wide the area is 412 wide from x 4, so 1500 Hz is at 4 + 206 = 210 and 3000 Hz at
    // 415. Nothing is clamped: a higher frequency lands right of the area.
    return area.left() + static_cast<int>(std::lround(hertz / kTopHertz * (area.width() - 1)));
}

double SpectrumView::markerHertz(Marker marker) const {
    switch (marker) {
        case Marker::sync:
            return kSyncFrequency;
        case Marker::black:
            return kBlackFrequency;
        case Marker::white:
            return kWhiteFrequency;
        case Marker::oscillator:
            return oscillatorHertz_;
    }
    return 0;
}

QColor SpectrumView::markerColour(Marker marker) {
    switch (marker) {
        case Marker::sync:
            return QColor(255, 70, 70);
        case Marker::black:
            return QColor(150, 150, 150);
        case Marker::white:
            return QColor(250, 250, 250);
        case Marker::oscillator:
            return QColor(0, 220, 220);
    }
    return Qt::white;
}

QColor SpectrumView::curveColour() {
    return QColor(120, 255, 80);
}

QSize SpectrumView::sizeHint() const {
    return QSize(420, 220);
}

QSize SpectrumView::minimumSizeHint() const {
    return QSize(260, 120);
}

void SpectrumView::drawMarkerLines(QPainter& painter, const QRect& area, Qt::PenStyle style) const {
    for (Marker marker : kMarkers) {
        const int x = xOfHertz(markerHertz(marker));
        painter.setPen(QPen(markerColour(marker), 1, style));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

void SpectrumView::drawMarkerLabels(QPainter& painter) const {
    const QFontMetrics metrics = fontMetrics();
    int labelEnd = -1;
    for (Marker marker : kMarkers) {
        const bool oscillator = marker == Marker::oscillator;
        const int x = xOfHertz(markerHertz(marker));
        const QString label =
            oscillator ? oscillatorLabel() : QString::fromLatin1(markerLabel(marker));
        const int labelWidth = metrics.horizontalAdvance(label);
        // Centred on the line but kept inside the widget. The inner max keeps the upper bound from
        // going below 0 when the label is wider than the widget, as std::clamp needs its bounds in
        // order.
        int left = std::clamp(x - labelWidth / 2, 0, std::max(0, width() - labelWidth));
        // The tones' labels, in a row, never overlap: one that would moves right.
        if (!oscillator && left <= labelEnd) left = labelEnd + 2;
        // The oscillator's label has a row to itself, so it neither gives way to the tones' nor
        // pushes them.
        if (!oscillator) labelEnd = left + labelWidth;
        painter.setPen(markerColour(marker));
        painter.drawText(
            QRect(left, kMargin / 2 + (oscillator ? kLabelRow : 0), labelWidth + 1, kLabelRow),
            Qt::AlignCenter, label);
    }
}

void SpectrumView::drawScale(QPainter& painter) const {
    const QRect scale = scaleRect();
    const QFontMetrics metrics = fontMetrics();
    painter.setPen(QColor(150, 150, 165));
    for (int hertz = 0; hertz <= kTopHertz; hertz += kMinorStepHertz) {
        const int x = xOfHertz(hertz);
        painter.drawLine(x, scale.top(), x, scale.top() + (hertz % 500 == 0 ? 3 : 1));
    }
    for (int hertz : scaleHertz()) {
        const QString number = QString::number(hertz);
        const int numberWidth = metrics.horizontalAdvance(number);
        painter.drawText(QRect(xOfHertz(hertz) - numberWidth / 2, scale.top() + 2, numberWidth + 1,
                               scale.height() - 2),
                         Qt::AlignCenter, number);
    }
    painter.drawText(scale.adjusted(0, 2, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Hz"));
}

QRectF SpectrumView::waterfallSource() const {
    // Bands above kTopHertz are cut off: at 10 Hz a band 300 columns are shown of 512. With only
    // 200 columns all are shown, and waterfallTarget stops at 2000 Hz.
    const double bandsShown = kTopHertz / bandHertz_;
    return QRectF(0, 0, std::min<double>(waterfall_.width(), bandsShown), kWaterfallRows);
}

QRectF SpectrumView::waterfallTarget() const {
    // The waterfall's columns span the same frequencies as the curve's.
    const QRectF source = waterfallSource();
    const QRect waterfall = waterfallRect();
    // The difference of two pixel positions is one short of the number of columns: 4 to 415 are
    // 412.
    return QRectF(xOfHertz(0), waterfall.top(),
                  (xOfHertz(source.width() * bandHertz_) - xOfHertz(0)) + 1, waterfall.height());
}

void SpectrumView::updateBackdrop() {
    // These are the values the backdrop is drawn from; anything new drawn into it that can change
    // has to be compared here too, or the old picture stays. The oscillator counts by its pixel
    // and label, not its exact frequency.
    if (backdrop_.size() == deviceSize(*this) &&
        backdrop_.devicePixelRatio() == devicePixelRatioF() && backdropFloorDb_ == floorDb_ &&
        backdropOscillatorX_ == xOfHertz(oscillatorHertz_) &&
        backdropOscillatorLabel_ == oscillatorLabel()) {
        return;
    }
    backdrop_ = deviceImage(*this);
    backdropFloorDb_ = floorDb_;
    backdropOscillatorX_ = xOfHertz(oscillatorHertz_);
    backdropOscillatorLabel_ = oscillatorLabel();
    QPainter painter(&backdrop_);
    painter.setFont(font());
    painter.fillRect(rect(), kBackground);
    const QRect spectrum = spectrumRect();
    painter.fillRect(spectrum, Qt::black);
    // Every 10 dB a faint line.
    painter.setPen(QColor(50, 50, 60));
    // The top and the floor get no line: a floor of -80 has lines from -10 to -70, the one for -20
    // a quarter of the way down.
    for (double db = kTopDb - 10; db > floorDb_; db -= 10) {
        const int y = spectrum.top() +
                      static_cast<int>((kTopDb - db) / (kTopDb - floorDb_) * spectrum.height());
        painter.drawLine(spectrum.left(), y, spectrum.right(), y);
    }
    drawMarkerLines(painter, spectrum.adjusted(0, -3, 0, 0), Qt::SolidLine);
    drawMarkerLabels(painter);
    drawScale(painter);
}

void SpectrumView::updateWaterfallMap() {
    const double ratio = devicePixelRatioF();
    const int bands = waterfall_.width();
    // The levels play no part in the map, so a new slice alone does not rebuild it.
    if (map_.widget == size() && map_.ratio == ratio && map_.bands == bands &&
        map_.bandHertz == bandHertz_) {
        return;
    }
    map_ = WaterfallMap{size(), ratio, bands, bandHertz_, {}, {}, {}};
    // Qt draws each slice and band into a probe as it would draw the waterfall scaled; where
    // each one lands is then read back.
    QImage slices(bands, kWaterfallRows, QImage::Format_RGB32);
    for (int slice = 0; slice < kWaterfallRows; ++slice) {
        auto* line = reinterpret_cast<QRgb*>(slices.scanLine(slice));
        for (int band = 0; band < bands; ++band) {
            // Bands past kLastBand share its number, so that they cannot spill into the slice's
            // bits.
            line[band] = 0xff000000u | static_cast<QRgb>(slice << kBandBits) |
                         static_cast<QRgb>(std::min(band, kLastBand));
        }
    }
    QImage probe = deviceImage(*this);
    probe.fill(kUncovered);
    {
        // The block ends the painter before the probe's pixels are read.
        QPainter painter(&probe);
        // Without the smooth transform hint Qt picks single source pixels, so the indices arrive
        // unmixed; a blend of two would name a wrong slice or band.
        painter.drawImage(waterfallTarget(), slices, waterfallSource());
    }
    QRect covered;
    for (int y = 0; y < probe.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (line[x] != kUncovered) covered |= QRect(x, y, 1, 1);
        }
    }
    map_.device = covered;
    // If nothing was covered, right() lies below left() and bottom() below top(), so neither loop
    // runs and both tables stay empty. One row is enough to read the bands and one column the
    // slices, because the stretch is the same all along each axis.
    for (int x = covered.left(); x <= covered.right(); ++x) {
        map_.bandOfColumn.push_back(static_cast<int>(probe.pixel(x, covered.top()) & kLastBand));
    }
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        // The mask drops the alpha byte before the shift: 12293 >> 12 gives slice 3 again.
        map_.sliceOfRow.push_back(
            static_cast<int>((probe.pixel(covered.left(), y) & 0xffffff) >> kBandBits));
    }
    // Scaled across only, with rows numbered as in the ring of waterfall_, so that a new slice
    // needs just its own row scaled.
    scaledSlices_ = QImage(std::max(1, covered.width()), kWaterfallRows, QImage::Format_RGB32);
    for (int row = 0; row < kWaterfallRows; ++row) scaleRow(row);
    shownWaterfall_ = QImage(covered.size(), QImage::Format_RGB32);
    shownWaterfall_.setDevicePixelRatio(ratio);
    // shownWaterfall_ is new and holds no picture yet, so it has to be composed even if no slice
    // came.
    waterfallChanged_ = true;
}

// row is a row of the ring, not a slice's age.
void SpectrumView::scaleRow(int row) {
    const auto* bands = reinterpret_cast<const QRgb*>(waterfall_.constScanLine(row));
    auto* columns = reinterpret_cast<QRgb*>(scaledSlices_.scanLine(row));
    for (size_t x = 0; x < map_.bandOfColumn.size(); ++x) columns[x] = bands[map_.bandOfColumn[x]];
}

void SpectrumView::composeWaterfall() {
    const size_t rowBytes = map_.bandOfColumn.size() * sizeof(QRgb);
    // This is where the waterfall scrolls: each device row keeps its slice's age, and rowOfSlice
    // finds the ring row that holds that age now. Where the waterfall is stretched, several device
    // rows copy the same one.
    for (size_t y = 0; y < map_.sliceOfRow.size(); ++y) {
        std::memcpy(shownWaterfall_.scanLine(static_cast<int>(y)),
                    scaledSlices_.constScanLine(rowOfSlice(map_.sliceOfRow[y])), rowBytes);
    }
}

void SpectrumView::paintEvent(QPaintEvent* event) {
    updateBackdrop();
    // Has to come before the composing below, which reads the tables and images made here, and
    // which a rebuild asks for.
    updateWaterfallMap();
    if (waterfallChanged_) {
        composeWaterfall();
        waterfallChanged_ = false;
    }
    QPainter painter(this);
    const double ratio = map_.ratio;
    // The backdrop where the waterfall does not cover it (rounded inwards: the waterfall is
    // drawn over any pixel both touch).
    const QRectF waterfallShown(map_.device.x() / ratio, map_.device.y() / ratio,
                                map_.device.width() / ratio, map_.device.height() / ratio);
    // The corner constructor takes the last pixel inside, hence the - 1. At a ratio of 1.5 a left
    // edge at device pixel 7 is 4.67 and rounds up to 5, so the backdrop is still drawn under
    // pixel 4.
    const QRect covered(QPoint(static_cast<int>(std::ceil(waterfallShown.left())),
                               static_cast<int>(std::ceil(waterfallShown.top()))),
                        QPoint(static_cast<int>(std::floor(waterfallShown.right())) - 1,
                               static_cast<int>(std::floor(waterfallShown.bottom())) - 1));
    for (const QRect& part : event->region() - QRegion(covered)) {
        // The target is in widget coordinates, but the source rectangle counts the image's own
        // pixels, hence the ratio.
        painter.drawImage(QPointF(part.topLeft()), backdrop_,
                          QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                                 part.height() * ratio));
    }
    // Goes back to the very device pixels the probe found, at the same ratio, so it is not scaled
    // a second time.
    if (!map_.device.isEmpty()) painter.drawImage(waterfallShown.topLeft(), shownWaterfall_);
    // Dotted over the waterfall, so that the signal under the line stays visible.
    drawMarkerLines(painter, waterfallRect(), Qt::DotLine);

    if (latest_.empty()) return;
    const QRect spectrum = spectrumRect();
    // A polyline draws the pixels a path through the same points does, without building one.
    curve_.clear();
    for (size_t band = 0; band < latest_.size(); ++band) {
        // A band is drawn at its middle: at 10 Hz a band, band 0 stands at 5 Hz.
        const double hertz = (static_cast<double>(band) + 0.5) * bandHertz_;
        if (hertz > kTopHertz) break;
        // 0 is the top of the area and 1 the floor; levels beyond either are held at the edge, so
        // the curve stays inside its area.
        const double fraction =
            std::clamp((kTopDb - latest_[band]) / (kTopDb - floorDb_), 0.0, 1.0);
        curve_.emplace_back(xOfHertz(hertz), spectrum.top() + fraction * (spectrum.height() - 1));
    }
    painter.setPen(QPen(curveColour(), 1));
    painter.drawPolyline(curve_.data(), static_cast<int>(curve_.size()));
}
