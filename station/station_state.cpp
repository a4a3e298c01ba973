// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_state.h"

#include <algorithm>

// Holds the rules for the operator's numbers: their start values, their limits, and which field
// each scroll bar moves. The receive chain gets copies of the fields it needs, so later changes to
// the state do not reach settings already taken.
DemodulatorSettings demodulatorSettingsOf(const StationState& state) {
    return {state.frameLength, state.inputRate, state.ncoFrequency, state.lowPassCutoff};
}

PictureSettings pictureSettingsOf(const StationState& state) {
    return {state.slant, state.brightness, state.contrast, state.lineCount};
}

void applyStartValues(StationState& state) {
    // Clears every field first, the capture count included; the lines below set those that do not
    // start at zero.
    state = StationState{};
    state.outputRate = kLowRate;
    state.inputRate = kLowRate;
    state.frameLength = kMaxFrameLength;
    state.lowPassCutoff = kDefaultLowPassCutoff;
}

void capFrameLength(StationState& state) {
    if (state.frameLength > kMaxFrameLength) state.frameLength = kMaxFrameLength;
}

// Narrower than applyStartValues: slant, brightness, contrast and the other fields are left alone
// here.
void resetForSampleRate(StationState& state, int32_t rate) {
    state.inputRate = rate;
    state.outputRate = rate;
    state.frameLength = kMaxFrameLength;
    state.lowPassCutoff = kDefaultLowPassCutoff;
}

const ScrollStep& scrollStepOf(Setting setting) {
    for (const ScrollStep& step : kScrollSteps) {
        if (step.setting == setting) return step;
    }
    // A setting not in the table gets the first entry, so the reference is valid either way.
    return kScrollSteps[0];
}

int32_t& scrollFieldOf(StationState& state, ScrollField field) {
    switch (field) {
        case ScrollField::frameLength:
            return state.frameLength;
        case ScrollField::slant:
            return state.slant;
        case ScrollField::brightness:
            return state.brightness;
        case ScrollField::contrast:
            return state.contrast;
        case ScrollField::ncoFrequency:
            break;
    }
    return state.ncoFrequency;
}

void setScrolledField(StationState& state, ScrollField field, int64_t value) {
    int64_t low = INT32_MIN;
    int64_t high = INT32_MAX;
    if (field == ScrollField::frameLength) {
        low = 1;
        high = kMaxFrameLength;
    } else if (field == ScrollField::slant) {
        high = kMaxSlant;
    }
    // Clamped as 64 bits before narrowing, so a large value cannot wrap: a frame length of 0
    // becomes 1, and a brightness of 3000000000 becomes 2147483647.
    scrollFieldOf(state, field) = static_cast<int32_t>(std::clamp(value, low, high));
}
