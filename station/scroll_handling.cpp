// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/scroll_handling.h"

#include "station/readouts.h"

namespace {

// Applies an action to one of our bars; actions without a step change nothing.
void applyStep(StationState& state, const ScrollStep& step, ScrollAction action,
               uint16_t position) {
    // The sums below are made in signed 64 bits, so a page step of 10 up from 3 reaches
    // setScrolledField as -7 and not as a huge wrapped number.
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
            // The position is the new value itself, not a distance; being 16 bits wide, it can ask
            // for 0 to 65535.
            setScrolledField(state, step.field, position);
            break;
        default:
            break;
    }
}

// Moves the bar's thumb to its field, if the bar is the one that moved.
void moveThumbIfMoved(Station& station, const ScrollStep& moved, Setting setting) {
    // The callers offer the moved bar to one setting after another, and only the matching one gets
    // past here.
    if (moved.setting != setting) return;
    // Read back from the state, so the thumb stands at the value the field really has and not at
    // the one asked for.
    station.view.bar(setting).thumb = scrollFieldOf(station.state, moved.field);
}

void showVerticalBars(Station& station, const ScrollStep& moved) {
    moveThumbIfMoved(station, moved, Setting::frameLines);
    showReadout(station, Readout::frameRate);
    moveThumbIfMoved(station, moved, Setting::slant);
    showReadout(station, Readout::slant);
    moveThumbIfMoved(station, moved, Setting::brightness);
    showReadout(station, Readout::brightness);
    moveThumbIfMoved(station, moved, Setting::contrast);
    showReadout(station, Readout::contrast);
    moveThumbIfMoved(station, moved, Setting::ncoFrequency);
    showReadout(station, Readout::ncoFrequency);
}

void showHorizontalBar(Station& station, const ScrollStep& moved) {
    // Only this setting's thumb is moved here; another horizontal bar would need a line of its
    // own, or its thumb would stay where it was.
    moveThumbIfMoved(station, moved, Setting::frameSamples);
    showReadout(station, Readout::frameRate);
}

}  // namespace

void applyScrollAction(Station& station, Setting setting, ScrollAction action, uint16_t position) {
    const ScrollStep& step = scrollStepOf(setting);
    // The state changes first, because the thumbs are then set from it.
    applyStep(station.state, step, action, position);
    if (step.vertical) {
        showVerticalBars(station, step);
    } else {
        showHorizontalBar(station, step);
    }
}
