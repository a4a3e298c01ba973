// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/readout_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Turns station values into the texts of the read-outs and of the lock indicator. readoutText
// picks a value from the state and passes it to formatReadout, by way of fittedReadout for the
// frame rate, which is rounded first. lockIndicatorText builds its line from an indicator alone.
std::string formatReadout(long double value) {
    // Negative zero is caught too and would otherwise read "-0"; fittedReadout can produce it from
    // a value such as -0.0001.
    if (value == 0) return "0";
    // Scientific form rounds to exactly 15 significant digits; it is then laid out positionally.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.14Le", value);
    const char* text = scientific;
    std::string result;
    if (*text == '-') {
        result = "-";
        ++text;
    }
    std::string digits;
    for (; *text && *text != 'e'; ++text) {
        if (*text != '.') digits += *text;
    }
    const int exponent = *text == 'e' ? std::atoi(text + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // The exponent places the point among the digits. 1234.5 has digits 12345 and exponent 3, so
    // four go before the point; 1200 has digits 12 and is padded with two zeros; 0.05 has digit 5
    // and exponent -2, so one zero follows "0.".
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        result += "0." + std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<size_t>(integerDigits) >= digits.size()) {
        result += digits + std::string(integerDigits - digits.size(), '0');
    } else {
        result += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return result;
}

std::string fittedReadout(long double value) {
    return formatReadout(std::nearbyint(value * 1000) / 1000);
}

long double frameRateReadout(const StationState& state) {
    return static_cast<long double>(state.inputRate) / state.frameLength;
}

int64_t slantReadout(int32_t slant) {
    // Widened to 64 bits so that the subtraction cannot overflow for an extreme slant.
    const int64_t offset = int64_t{kInitialSlant} - slant;
    const int64_t quotient = offset / 3;
    // Division truncates towards zero, so a negative remainder needs one less to give the floor:
    // slant 864 has offset -1, quotient 0 and remainder -1, and reads -1.
    return (offset % 3 < 0) ? quotient - 1 : quotient;
}

std::string readoutText(const StationState& state, Readout readout) {
    switch (readout) {
        case Readout::frameRate:
            return fittedReadout(frameRateReadout(state));
        case Readout::slant:
            return formatReadout(static_cast<long double>(slantReadout(state.slant)));
        case Readout::brightness:
            return formatReadout(state.brightness);
        case Readout::contrast:
            return formatReadout(state.contrast);
        case Readout::ncoFrequency:
            break;
    }
    return formatReadout(state.ncoFrequency);
}

std::string lockIndicatorText(const LockIndicator& indicator) {
    if (!indicator.locked) return "Searching";
    const char* framing = indicator.framing == FrameSource::mark    ? "  framed"
                          : indicator.framing == FrameSource::start ? "  from start"
                                                                    : "";
    // This text stands unless the mistuning is read, in which case it is overwritten below.
    char tuning[24] = "narrow band";
    if (!indicator.narrowBand) {
        std::snprintf(tuning, sizeof tuning, "%+ld Hz", std::lround(indicator.tuningOffsetHz));
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s  %+ld ppm  %s  %ld dB%s",
                  indicator.holding ? "Holding" : "Locked", std::lround(indicator.clockOffsetPpm),
                  tuning, std::lround(indicator.snrDb), framing);
    return text;
}
