/*
 * Turns scroll bar events into changes of the station's fields and then brings the window into
 * line with them. The sender's id selects a step entry, which names the field and its increments.
 * The thumb and the read-outs are refreshed from the state afterwards, so they follow what was
 * stored rather than what was asked for.
 */
#include "app/scroll_handling.h"

#include "app/control_ids.h"
#include "app/window_initialisation.h"

namespace {

// Applies a scroll code of one of our bars; codes without a step change nothing.
void applyScroll(StationState& state, const ScrollStep& step, uintptr_t wParam) {
    // Held in 64 bits, so that a step beyond the 32-bit range does not wrap before
    // setScrolledField() receives it.
    const int64_t value = scrollFieldOf(state, step.field);
    switch (lowWord(wParam)) {
        case SB_LINEUP:
            setScrolledField(state, step.field, value - step.lineStep);
            break;
        case SB_LINEDOWN:
            setScrolledField(state, step.field, value + step.lineStep);
            break;
        case SB_PAGEUP:
            setScrolledField(state, step.field, value - step.pageStep);
            break;
        case SB_PAGEDOWN:
            setScrolledField(state, step.field, value + step.pageStep);
            break;
        case SB_THUMBTRACK:
            // A drag carries a position, not a step: the high word replaces the old value
            // outright.
            setScrolledField(state, step.field, highWord(wParam));
            break;
        default:
            break;
    }
}

int barId(const Event& event) {
    return static_cast<int>(event.lParam);
}

// Moves the sending bar's thumb to its field, if the bar is the one named.
void moveThumbIfSender(Station& station, int sender, int sliderId, int32_t value) {
    if (sender == sliderId) station.ports.window->setScrollPos(sliderId, value);
}

}  // namespace

void handleVerticalScroll(Station& station, const Event& event) {
    StationState& state = station.state;
    const int id = barId(event);
    const ScrollStep* step = findScrollStep(id);
    // An unknown bar, or one of the other direction, changes no field, yet the read-outs below are
    // still rewritten.
    if (step && step->vertical) applyScroll(state, *step, event.wParam);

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

void handleHorizontalScroll(Station& station, const Event& event) {
    StationState& state = station.state;
    const int id = barId(event);
    const ScrollStep* step = findScrollStep(id);
    if (step && !step->vertical) applyScroll(state, *step, event.wParam);

    // This slider shares frameLength with the vertical frame slider, whose thumb is not moved
    // here.
    moveThumbIfSender(station, id, kFrameFineSliderId, state.frameLength);
    showReadout(station, kFrameRateReadoutId);
}
