// SPDX-License-Identifier: GPL-3.0-or-later
// Station state: the values at program start, the rate reset, the frame-length cap and the
// bounds that keep scrolled fields inside the buffers.
#include "station/station_state.h"

#include <gtest/gtest.h>

TEST(StationState, StartValues) {
    StationState state;
    // Set to values other than the expected zeros first, so the checks below pass only if
    // applyStartValues itself writes these fields.
    state.brightness = 77;
    state.captureCount = 4;
    applyStartValues(state);
    EXPECT_EQ(state.outputRate, 8000);
    EXPECT_EQ(state.inputRate, 8000);
    EXPECT_EQ(state.frameLength, 44800);
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_EQ(state.brightness, 0);
    EXPECT_EQ(state.captureCount, 0);
}

TEST(StationState, ResetForSampleRateKeepsOperatorValuesForTheInitialisation) {
    StationState state;
    applyStartValues(state);
    // All three differ from their start values, which shows what a rate change resets: frame
    // length and cutoff return to 44800 and 1200, while slant keeps 851.
    state.frameLength = 5700;
    state.lowPassCutoff = 800;
    state.slant = 851;
    resetForSampleRate(state, 11025);
    EXPECT_EQ(state.inputRate, 11025);
    EXPECT_EQ(state.outputRate, 11025);
    EXPECT_EQ(state.frameLength, 44800);
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_EQ(state.slant, 851);
}

TEST(StationState, CapFrameLength) {
    struct Case {
        // The cap is an upper bound only: 44801 drops to 44800, 44800 itself stays, and 1 is not
        // raised.
        int32_t before, after;
    } cases[] = {{44801, 44800}, {2000000000, 44800}, {44800, 44800}, {5600, 5600}, {1, 1}};
    for (const Case& c : cases) {
        StationState state;
        state.frameLength = c.before;
        capFrameLength(state);
        EXPECT_EQ(state.frameLength, c.after) << c.before;
    }
}

TEST(StationState, ScrolledFieldsStayUsable) {
    struct Case {
        // Frame length is held within 1 to 44800, so 0 and -96 both become 1 and 44896 becomes
        // 44800. Slant stops at 3999 but may be negative; the brightness, contrast and frequency
        // values given here pass unchanged.
        ScrollField field;
        int64_t value;
        int32_t stored;
    } cases[] = {
        {ScrollField::frameLength, 0, 1},          {ScrollField::frameLength, -96, 1},
        {ScrollField::frameLength, 44896, 44800},  {ScrollField::frameLength, 6048, 6048},
        {ScrollField::slant, 4002, 3999},          {ScrollField::slant, -3, -3},
        {ScrollField::brightness, -95, -95},       {ScrollField::contrast, 1034, 1034},
        {ScrollField::ncoFrequency, 65535, 65535},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps one stored value from hiding a failure in the next.
        StationState state;
        setScrolledField(state, c.field, c.value);
        // Reading back through scrollFieldOf also checks that setter and getter agree on the
        // field.
        EXPECT_EQ(scrollFieldOf(state, c.field), c.stored) << c.value;
    }
}
