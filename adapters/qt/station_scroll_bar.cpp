// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/station_scroll_bar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "adapters/qt/classic_look.h"

namespace {

// Arrow buttons and thumb as long as the bar is thick.
class SquareScrollStyle : public QProxyStyle {
  public:
    SquareScrollStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (widget && (metric == PM_ScrollBarExtent || metric == PM_ScrollBarSliderMin)) {
            const auto* bar = static_cast<const QScrollBar*>(widget);
            return bar->orientation() == Qt::Vertical ? widget->width() : widget->height();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* squareScrollStyle() {
    static SquareScrollStyle* style = new SquareScrollStyle;
    return style;
}

}  // namespace

StationScrollBar::StationScrollBar(int id, Qt::Orientation orientation, Sender sender,
                                   QWidget* parent)
    : QScrollBar(orientation, parent), id_(id), send_(std::move(sender)), trough_(classic::kLight) {
    setStyle(squareScrollStyle());
    // A new scroll-bar control runs from 0 to 100; the page step only sizes the thumb here.
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(0);
    // Its "scroll here" entries would set the value behind the dispatcher's back.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, &StationScrollBar::onAction);
    // A thumb let go where it was taken reports that place.
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { trackedPosition_ = value(); });
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { send(ScrollAction::thumbPosition, trackedPosition_); });
}

void StationScrollBar::setThumb(int position) {
    const QSignalBlocker blocker(this);
    setValue(position);
}

void StationScrollBar::setTroughColour(const QColor& colour) {
    trough_ = colour;
    update();
}

void StationScrollBar::onAction(int action) {
    // Qt has already moved the slider position for the action; put it back, so that only
    // the station's answer (setThumb) moves the thumb.
    const int target = sliderPosition();
    setSliderPosition(value());
    switch (action) {
        case SliderSingleStepSub:
            send(ScrollAction::lineUp, 0);
            break;
        case SliderSingleStepAdd:
            send(ScrollAction::lineDown, 0);
            break;
        case SliderPageStepSub:
            send(ScrollAction::pageUp, 0);
            break;
        case SliderPageStepAdd:
            send(ScrollAction::pageDown, 0);
            break;
        case SliderToMinimum:
            send(ScrollAction::top, 0);
            break;
        case SliderToMaximum:
            send(ScrollAction::bottom, 0);
            break;
        case SliderMove:
            trackedPosition_ = target;
            send(ScrollAction::thumbTrack, target);
            break;
        default:
            return;
    }
    scrolling_ = true;
}

void StationScrollBar::send(ScrollAction action, int position) {
    // Positions travel as 16 bits, as the bar reports them.
    send_(id_, action, static_cast<uint16_t>(position));
}

void StationScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (!scrolling_) return;
    scrolling_ = false;
    send(ScrollAction::endScroll, 0);
}

void StationScrollBar::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    if (event->isAutoRepeat() || !scrolling_) return;
    scrolling_ = false;
    send(ScrollAction::endScroll, 0);
}

// The wheel is not one of a scroll-bar control's inputs.
void StationScrollBar::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void StationScrollBar::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto part = [&](QStyle::SubControl control) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    const bool vertical = orientation() == Qt::Vertical;
    QPainter painter(this);
    painter.fillRect(rect(), trough_);
    const QRect sub = part(QStyle::SC_ScrollBarSubLine);
    const QRect add = part(QStyle::SC_ScrollBarAddLine);
    const bool sunken = option.state & QStyle::State_Sunken;
    const bool subDown = sunken && (option.activeSubControls & QStyle::SC_ScrollBarSubLine);
    const bool addDown = sunken && (option.activeSubControls & QStyle::SC_ScrollBarAddLine);
    classic::drawRaisedButton(painter, sub, subDown);
    classic::drawRaisedButton(painter, add, addDown);
    const QColor arrow = isEnabled() ? classic::kWindowText : classic::kShadow;
    classic::drawArrow(painter, sub.translated(subDown, subDown), vertical ? 0 : -1,
                       vertical ? -1 : 0, arrow);
    classic::drawArrow(painter, add.translated(addDown, addDown), vertical ? 0 : 1,
                       vertical ? 1 : 0, arrow);
    // A greyed bar shows no thumb: there is nothing to move.
    if (isEnabled() && maximum() > minimum()) {
        classic::drawRaisedButton(painter, part(QStyle::SC_ScrollBarSlider), false);
    }
}
