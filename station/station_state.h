// SPDX-License-Identifier: GPL-3.0-or-later
// The station's operator settings and run-time state, and the values they take at
// program start, at every window initialisation and at a sample-rate change.
// Every field is a signed 32-bit integer read and written directly by the routines.
#pragma once

#include <cstdint>

#include "ports/station_command.h"
#include "rx/demodulator.h"
#include "rx/rx_picture.h"
#include "signal/operating_values.h"

struct StationState {
    int32_t frameLength = 0;
    int32_t inputRate = 0;
    int32_t outputRate = 0;
    int32_t ncoFrequency = 0;
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t slant = 0;
    int32_t lowPassCutoff = 0;
    int32_t lineCount = 0;
    int32_t captureCount = 0;
};

// The settings the manual receive chain takes from the state.
DemodulatorSettings demodulatorSettingsOf(const StationState& state);
PictureSettings pictureSettingsOf(const StationState& state);

void applyStartValues(StationState& state);
void capFrameLength(StationState& state);
void resetForSampleRate(StationState& state, int32_t rate);

// A field that a scroll bar moves, with its range and step sizes.
enum class ScrollField { frameLength, slant, brightness, contrast, ncoFrequency };

struct ScrollStep {
    Setting setting;
    bool vertical;
    ScrollField field;
    int32_t rangeMin;
    int32_t rangeMax;
    int32_t lineStep;
    int32_t pageStep;
};

// The six scroll bars, one for each setting.
inline constexpr ScrollStep kScrollSteps[] = {
    {Setting::frameLines, true, ScrollField::frameLength, 5600, 5900, 96, 96},
    {Setting::frameSamples, false, ScrollField::frameLength, 5600, 5900, 1, 5},
    {Setting::slant, true, ScrollField::slant, 850, 873, 3, 3},
    {Setting::brightness, true, ScrollField::brightness, 0, 512, 1, 10},
    {Setting::contrast, true, ScrollField::contrast, 0, 1024, 1, 10},
    {Setting::ncoFrequency, true, ScrollField::ncoFrequency, 1000, 3500, 1, 10},
};

const ScrollStep& scrollStepOf(Setting setting);

int32_t& scrollFieldOf(StationState& state, ScrollField field);

// Sets a scrolled field to a new value, kept within what the buffers allow: frameLength
// within 1..kMaxFrameLength and slant within ..kMaxSlant. Other fields are taken as given.
void setScrolledField(StationState& state, ScrollField field, int64_t value);
