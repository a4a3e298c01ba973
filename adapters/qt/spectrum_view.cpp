#include "adapters/qt/spectrum_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "signal/signal_format.h"

namespace {

constexpr double kTopHertz = 3000;
constexpr double kTopDb = 0;
constexpr int kWaterfallRows = 160;
constexpr int kRulerHeight = 16;
constexpr int kMargin = 4;

const QColor kBackground(16, 16, 24);

// Quiet to loud: black, blue, yellow, white.
QRgb waterfallColour(double fraction) {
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
        const double t = (fraction - a.at) / (b.at - a.at);
        return qRgb(static_cast<int>(a.r + t * (b.r - a.r)),
                    static_cast<int>(a.g + t * (b.g - a.g)),
                    static_cast<int>(a.b + t * (b.b - a.b)));
    }
    return qRgb(255, 255, 255);
}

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
            return "NCO";
    }
    return "";
}

}  // namespace

SpectrumView::SpectrumView(QWidget* parent)
    : QWidget(parent), waterfall_(1, kWaterfallRows, QImage::Format_RGB32) {
    waterfall_.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont labels = font();
    labels.setPixelSize(kRulerHeight - 4);
    setFont(labels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SpectrumView::showSlice(const std::vector<float>& bandLevelsDb, double bandHertz,
                             double floorDb, double oscillatorHertz) {
    latest_ = bandLevelsDb;
    bandHertz_ = bandHertz;
    floorDb_ = floorDb;
    oscillatorHertz_ = oscillatorHertz;
    const int bands = static_cast<int>(bandLevelsDb.size());
    if (waterfall_.width() != bands) {
        waterfall_ = QImage(std::max(1, bands), kWaterfallRows, QImage::Format_RGB32);
        waterfall_.fill(Qt::black);
    }
    // Older rows move down one; the new slice is row 0.
    const qsizetype rowBytes = waterfall_.bytesPerLine();
    std::memmove(waterfall_.scanLine(1), waterfall_.scanLine(0), rowBytes * (kWaterfallRows - 1));
    auto* row = reinterpret_cast<QRgb*>(waterfall_.scanLine(0));
    for (int band = 0; band < bands; ++band) {
        row[band] = waterfallColour((bandLevelsDb[band] - floorDb) / (kTopDb - floorDb));
    }
    update();
}

QRect SpectrumView::spectrumRect() const {
    const int inner = height() - kRulerHeight - 2 * kMargin;
    return QRect(kMargin, kMargin + kRulerHeight, width() - 2 * kMargin, inner * 2 / 5);
}

QRect SpectrumView::waterfallRect() const {
    const QRect spectrum = spectrumRect();
    return QRect(spectrum.left(), spectrum.bottom() + 1 + kMargin, spectrum.width(),
                 height() - kMargin - (spectrum.bottom() + 1 + kMargin));
}

int SpectrumView::xOfHertz(double hertz) const {
    const QRect area = spectrumRect();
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

void SpectrumView::drawMarkers(QPainter& painter) const {
    const QRect spectrum = spectrumRect();
    const QRect waterfall = waterfallRect();
    const QFontMetrics metrics = fontMetrics();
    int labelEnd = -1;
    for (Marker marker : kMarkers) {
        const int x = xOfHertz(markerHertz(marker));
        const QColor colour = markerColour(marker);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(x, spectrum.top() - 3, x, spectrum.bottom());
        // Dotted over the waterfall, so that the signal under the line stays visible.
        painter.setPen(QPen(colour, 1, Qt::DotLine));
        painter.drawLine(x, waterfall.top(), x, waterfall.bottom());
        // Labels that would overlap the one before drop down a little.
        const QString label = QString::fromLatin1(markerLabel(marker));
        const int labelWidth = metrics.horizontalAdvance(label);
        int left = std::clamp(x - labelWidth / 2, 0, width() - labelWidth);
        if (left <= labelEnd) left = labelEnd + 2;
        labelEnd = left + labelWidth;
        painter.setPen(colour);
        painter.drawText(QRect(left, 0, labelWidth + 1, kRulerHeight), Qt::AlignCenter, label);
    }
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QRect spectrum = spectrumRect();
    const QRect waterfall = waterfallRect();
    painter.fillRect(spectrum, Qt::black);

    // The waterfall's columns span the same frequencies as the curve's.
    const double bandsShown = kTopHertz / bandHertz_;
    const QRectF source(0, 0, std::min<double>(waterfall_.width(), bandsShown), kWaterfallRows);
    const QRectF target(xOfHertz(0), waterfall.top(),
                        (xOfHertz(source.width() * bandHertz_) - xOfHertz(0)) + 1,
                        waterfall.height());
    painter.drawImage(target, waterfall_, source);

    // Every 10 dB a faint line.
    painter.setPen(QColor(50, 50, 60));
    for (double db = kTopDb - 10; db > floorDb_; db -= 10) {
        const int y = spectrum.top() +
                      static_cast<int>((kTopDb - db) / (kTopDb - floorDb_) * spectrum.height());
        painter.drawLine(spectrum.left(), y, spectrum.right(), y);
    }
    drawMarkers(painter);

    if (latest_.empty()) return;
    QPainterPath curve;
    for (size_t band = 0; band < latest_.size(); ++band) {
        const double hertz = (static_cast<double>(band) + 0.5) * bandHertz_;
        if (hertz > kTopHertz) break;
        const double fraction =
            std::clamp((kTopDb - latest_[band]) / (kTopDb - floorDb_), 0.0, 1.0);
        const QPointF point(xOfHertz(hertz), spectrum.top() + fraction * (spectrum.height() - 1));
        if (band == 0) {
            curve.moveTo(point);
        } else {
            curve.lineTo(point);
        }
    }
    painter.setPen(QPen(curveColour(), 1));
    painter.drawPath(curve);
}
