// SPDX-License-Identifier: GPL-3.0-or-later
// Read-out texts: 15 significant digits, rounded, no trailing zeros or bare point, no
// exponent; the frame-rate and slant values they show.
#include "station/readout_format.h"

#include <gtest/gtest.h>

#include "adapters/qt/control_ids.h"

namespace {

struct TextCase {
    // Where long double is wider than double, 9.9999999999999999L stays just below ten; as a
    // double it would be 10 before any rounding took place.
    long double value;
    const char* text;
};

}  // namespace

class ReadoutText : public testing::TestWithParam<TextCase> {};

TEST_P(ReadoutText, Formats) {
    EXPECT_EQ(formatReadout(GetParam().value), GetParam().text);
}

// Digits count from the first non-zero one, so 8000 / 44800 keeps fifteen decimals and the last
// case ends in three zeros. Negative zero loses its sign. Test names end in a case's position
// here, so inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadoutText,
    testing::Values(TextCase{8000.0L / 5760, "1.38888888888889"},
                    TextCase{11025.0L / 5760, "1.9140625"},
                    TextCase{8000.0L / 5600, "1.42857142857143"},
                    TextCase{8000.0L / 44800, "0.178571428571429"}, TextCase{11025.0L / 1, "11025"},
                    TextCase{1700, "1700"}, TextCase{0, "0"}, TextCase{-0.0L, "0"},
                    TextCase{-95, "-95"}, TextCase{-1046, "-1046"}, TextCase{0.5L, "0.5"},
                    TextCase{2147483647, "2147483647"}, TextCase{-2147483648.0L, "-2147483648"},
                    TextCase{1.0L / 3, "0.333333333333333"},
                    TextCase{2.0L / 3, "0.666666666666667"},
                    // Rounding carries into a new leading digit.
                    TextCase{9.9999999999999999L, "10"}, TextCase{0.00012L, "0.00012"},
                    TextCase{123456789012345678.0L, "123456789012346000"}));

// A read-out that fits its field: three decimals at most, so that no digit is clipped.
class FittedReadout : public testing::TestWithParam<TextCase> {};

TEST_P(FittedReadout, RoundsToThreeDecimals) {
    EXPECT_EQ(fittedReadout(GetParam().value), GetParam().text);
}

// Trailing zeros go after rounding: 1.3995 becomes 1.400 and shows as 1.4, and 0.0004 shows as a
// plain 0.
INSTANTIATE_TEST_SUITE_P(
    Values, FittedReadout,
    testing::Values(TextCase{8000.0L / 5760, "1.389"}, TextCase{11025.0L / 5760, "1.914"},
                    TextCase{8000.0L / 5600, "1.429"}, TextCase{8000.0L / 5900, "1.356"},
                    TextCase{8000.0L / 44800, "0.179"}, TextCase{11025.0L / 1, "11025"},
                    TextCase{8000.0L / 8000, "1"}, TextCase{1.3995L, "1.4"}, TextCase{0.0004L, "0"},
                    TextCase{-1.3888L, "-1.389"},
                    // Rounding carries into the units.
                    TextCase{1.9996L, "2"}));

namespace {

struct SlantCase {
    int32_t slant;
    const char* text;
};

}  // namespace

class SlantReadout : public testing::TestWithParam<SlantCase> {};

// The expected figures follow floor((863 - slant) / 3): 850 leaves 13 and shows 4, while 867
// leaves -4 and shows -2, where plain integer division would cut towards zero and give -1.
TEST_P(SlantReadout, IsFlooredThirdOfTheOffset) {
    StationState state;
    state.slant = GetParam().slant;
    EXPECT_EQ(readoutText(state, Readout::slant), GetParam().text);
}

// The last case is the smallest int32_t: 863 minus it is 2147484511, past the signed 32-bit range,
// so the difference needs a wider type.
INSTANTIATE_TEST_SUITE_P(Values, SlantReadout,
                         testing::Values(SlantCase{850, "4"}, SlantCase{862, "0"},
                                         SlantCase{863, "0"}, SlantCase{864, "-1"},
                                         SlantCase{866, "-1"}, SlantCase{867, "-2"},
                                         SlantCase{873, "-4"}, SlantCase{3999, "-1046"},
                                         SlantCase{0, "287"},
                                         SlantCase{-2147483647 - 1, "715828170"}));

// The frame rate is derived from two fields and fitted to three decimals; the other texts show one
// field each.
TEST(Readouts, ShowTheirFields) {
    StationState state;
    state.inputRate = 11025;
    state.frameLength = 5760;
    state.brightness = -95;
    state.contrast = 1024;
    state.ncoFrequency = 3500;
    EXPECT_EQ(readoutText(state, Readout::frameRate), "1.914");
    EXPECT_EQ(readoutText(state, Readout::brightness), "-95");
    EXPECT_EQ(readoutText(state, Readout::contrast), "1024");
    EXPECT_EQ(readoutText(state, Readout::ncoFrequency), "3500");
    // The value itself stays unrounded. 11025 / 5760 reduces to 245 / 128, which binary holds
    // exactly, so the exact comparison holds.
    EXPECT_EQ(frameRateReadout(state), 11025.0L / 5760);
}

namespace {

// The cases fill LockIndicator by position and may leave later members at their defaults, so
// reordering its members changes what the figures mean.
struct IndicatorCase {
    LockIndicator indicator;
    const char* text;
};

}  // namespace

class LockIndicatorText : public testing::TestWithParam<IndicatorCase> {};

TEST_P(LockIndicatorText, ShowsWholeSignedFigures) {
    EXPECT_EQ(lockIndicatorText(GetParam().indicator), GetParam().text);
}

// Figures round to the nearest whole, with -151.5 going to -152 and 49.5 to +50, and -0.4 gives
// +0, not -0. The decibel figure gets no plus sign. Without lock no figure is shown. A true sixth
// member turns Locked into Holding, and a true eighth puts the words narrow band in place of the
// hertz figure.
INSTANTIATE_TEST_SUITE_P(
    Values, LockIndicatorText,
    testing::Values(IndicatorCase{{false, 40, 5, 20, 0}, "Searching"},
                    IndicatorCase{{true, 12.4, -3.2, 18.3, 1.39}, "Locked  +12 ppm  -3 Hz  18 dB"},
                    IndicatorCase{{true, -0.4, 0.4, 0, 1.39}, "Locked  +0 ppm  +0 Hz  0 dB"},
                    IndicatorCase{{true, -151.5, 49.5, -2.6, 1.39},
                                  "Locked  -152 ppm  +50 Hz  -3 dB"},
                    IndicatorCase{{true, 3, -1, 12, 1.39, false, FrameSource::mark},
                                  "Locked  +3 ppm  -1 Hz  12 dB  framed"},
                    IndicatorCase{{true, 3, -1, 2, 1.39, true, FrameSource::start},
                                  "Holding  +3 ppm  -1 Hz  2 dB  from start"},
                    IndicatorCase{{true, 3, 0, 21, 1.39, false, FrameSource::mark, true},
                                  "Locked  +3 ppm  narrow band  21 dB  framed"}));
