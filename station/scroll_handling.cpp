#include "station/scroll_handling.h"

#include "station/control_ids.h"
#include "station/window_initialisation.h"

namespace {

// Applies an action to one of our bars; actions without a step change nothing.
void applyStep(StationState& state, const ScrollStep& step, ScrollAction action,
               uint16_t position) {
    const int64_t value = scrollFieldOf(state, step.field);
    switch (action) {
        case ScrollAction::lineUp:
            setScrolledField(state, step.field, value - step.lineStep);
            break;
        case ScrollAction::lineDown:
            setScrolledField(state, step.field, value + step.lineStep);
            break;
        case ScrollAction::pageUp:
            setScrolledField(state, step.field, value - step.pageStep);
            break;
        case ScrollAction::pageDown:
            setScrolledField(state, step.field, value + step.pageStep);
            break;
        case ScrollAction::thumbTrack:
            setScrolledField(state, step.field, position);
            break;
        default:
            break;
    }
}

// Moves the bar's thumb to its field, if the bar is the one named.
void moveThumbIfSender(Station& station, int sender, int sliderId, int32_t value) {
    if (sender == sliderId) station.ports.window->setScrollPos(sliderId, value);
}

void showVerticalBars(Station& station, int id) {
    const StationState& state = station.state;
    moveThumbIfSender(station, id, kFrameLineSliderId, state.frameLength);
    showReadout(station, kFrameRateReadoutId);
    moveThumbIfSender(station, id, kSlantSliderId, state.slant);
    showReadout(station, kSlantReadoutId);
    moveThumbIfSender(station, id, kBrightnessSliderId, state.brightness);
    showReadout(station, kBrightnessReadoutId);
    moveThumbIfSender(station, id, kContrastSliderId, state.contrast);
    showReadout(station, kContrastReadoutId);
    moveThumbIfSender(station, id, kNcoSliderId, state.ncoFrequency);
    showReadout(station, kNcoReadoutId);
}

void showHorizontalBar(Station& station, int id) {
    moveThumbIfSender(station, id, kFrameFineSliderId, station.state.frameLength);
    showReadout(station, kFrameRateReadoutId);
}

}  // namespace

void applyScrollAction(Station& station, int barId, ScrollAction action, uint16_t position) {
    const ScrollStep* step = findScrollStep(barId);
    if (!step) return;
    applyStep(station.state, *step, action, position);
    if (step->vertical) {
        showVerticalBars(station, barId);
    } else {
        showHorizontalBar(station, barId);
    }
}
