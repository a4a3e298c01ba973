// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/receive_settings.h"

#include "station/station_state.h"

namespace {

// The frame lengths the window's frame slider reaches: a length far outside them makes a
// picture of a few samples, and a decode of nothing but pictures.
const ScrollStep& frameSlider() {
    return scrollStepOf(Setting::frameLines);
}

// --lowpass: a fixed filter for either mode, or "auto" (as when absent) for the lock to
// follow the signal-to-noise ratio.
bool readLowPass(const ParsedOptions& parsed, ReceiveSettings& settings, std::string& error) {
    // This default reaches the operating state when the option is absent or "auto".
    int64_t lowPass = kDefaultLowPassCutoff;
    auto given = parsed.values.find("--lowpass");
    if (given != parsed.values.end() && given->second == "auto") {
        if (!settings.lock.enabled) {
            error = "--lowpass auto needs the lock; give 800, 1200 or 1500 with --lock off";
            return false;
        }
    } else if (!readChoice(parsed, "--lowpass", {800, 1200, 1500}, lowPass, error)) {
        // The message from readChoice lists only the numbers, so with the lock on it is replaced
        // by one that also offers auto. Using given here is sound because readChoice cannot fail
        // for an absent option.
        if (settings.lock.enabled) {
            error = "--lowpass must be auto, 800, 1200 or 1500 (got \"" + given->second + "\")";
        }
        return false;
    } else if (given != parsed.values.end() && settings.lock.enabled) {
        // Only an explicit number changes the lock's own cutoff. With the lock on, "--lowpass
        // 1200" puts 1200 in both the lock and the state, while "auto" leaves the lock's setting
        // as it was.
        settings.lock.settings.lowPassCutoff = static_cast<int32_t>(lowPass);
    }
    settings.state.lowPassCutoff = static_cast<int32_t>(lowPass);
    return true;
}

}  // namespace

std::vector<OptionSpec> receiveSettingOptions() {
    std::vector<OptionSpec> specs = {{"--frame-length"}, {"--slant"}, {"--brightness"},
                                     {"--contrast"},     {"--nco"},   {"--lowpass"},
                                     {"--offset"}};
    // The lock options join the same list, so a command that takes the receive settings accepts
    // them without naming them itself.
    for (const OptionSpec& spec : lockOptions()) specs.push_back(spec);
    return specs;
}

bool readReceiveSettings(const ParsedOptions& parsed, int32_t rate, ReceiveSettings& settings,
                         std::string& error) {
    StationState& state = settings.state;
    // The start values and the rate reset go in before any option is read, so that the options are
    // written over them and not the other way round.
    applyStartValues(state);
    resetForSampleRate(state, rate);
    // The lock choice must be read first, because readLowPass decides by settings.lock.enabled
    // what it accepts and where the number goes.
    if (!readLockChoice(parsed, settings.lock, error) || !readLowPass(parsed, settings, error)) {
        return false;
    }
    // Each local starts at its initial value, so an option that is absent still writes that value
    // into the state below.
    int64_t frameLength = kInitialFrameLength;
    int64_t slant = kInitialSlant;
    int64_t brightness = kInitialBrightness;
    int64_t contrast = kInitialContrast;
    int64_t nco = kInitialNcoFrequency;
    int64_t offset = 0;
    constexpr int64_t kLevelBound = 1000000;
    // The numbers are read into locals and copied only when all are good. The bounds on brightness
    // and contrast, one million either way, also keep them well inside 32 bits for the casts
    // below. The offset has no upper limit but that of the 64-bit type, so in effect only negative
    // or unreadable values are refused.
    bool ok = readInteger(parsed, "--frame-length", frameSlider().rangeMin, frameSlider().rangeMax,
                          frameLength, error) &&
              readInteger(parsed, "--slant", 0, kMaxSlant, slant, error) &&
              readInteger(parsed, "--brightness", -kLevelBound, kLevelBound, brightness, error) &&
              readInteger(parsed, "--contrast", -kLevelBound, kLevelBound, contrast, error) &&
              readInteger(parsed, "--nco", 1, 20000, nco, error) &&
              readInteger(parsed, "--offset", 0, INT64_MAX, offset, error);
    if (!ok) return false;
    state.frameLength = static_cast<int32_t>(frameLength);
    state.slant = static_cast<int32_t>(slant);
    state.brightness = static_cast<int32_t>(brightness);
    state.contrast = static_cast<int32_t>(contrast);
    state.ncoFrequency = static_cast<int32_t>(nco);
    state.lineCount = kInitialLineCount;
    settings.offset = offset;
    return true;
}

bool readRate(const ParsedOptions& parsed, int32_t& rate, std::string& error) {
    // The low rate stands when --rate is absent; any number other than the two listed is refused.
    int64_t value = kLowRate;
    if (!readChoice(parsed, "--rate", {kLowRate, kHighRate}, value, error)) return false;
    rate = static_cast<int32_t>(value);
    return true;
}
