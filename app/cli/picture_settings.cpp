/*
 * Turns command-line options into the receive settings of a StationState. The names from
 * pictureSettingOptions go to the option parser first, and readPictureSettings then takes the
 * parsed values from it. Values are read into 64-bit locals that start at the defaults and are
 * copied to the state once all of them have passed their checks.
 */
#include "app/cli/picture_settings.h"

std::vector<OptionSpec> pictureSettingOptions() {
    return {{"--frame-length"}, {"--slant"}, {"--brightness"},
            {"--contrast"},     {"--nco"},   {"--lowpass"}};
}

bool readPictureSettings(const ParsedOptions& parsed, int32_t rate, StationState& state,
                         std::string& error) {
    // These two calls come before the options because the options are laid over what they set.
    // They also run when an option is later refused, so a false result leaves a state that has
    // been reset but carries no option.
    applyStartValues(state);
    resetForSampleRate(state, rate);
    int64_t frameLength = kInitialFrameLength;
    int64_t slant = kInitialSlant;
    int64_t brightness = kInitialBrightness;
    int64_t contrast = kInitialContrast;
    int64_t nco = kInitialNcoFrequency;
    int64_t lowPass = kDefaultLowPassCutoff;
    constexpr int64_t kLevelBound = 1000000;
    // The chain stops at the first bad option, so error describes that one and later options are
    // not looked at.
    bool ok = readInteger(parsed, "--frame-length", 1, kMaxFrameLength, frameLength, error) &&
              readInteger(parsed, "--slant", 0, kMaxSlant, slant, error) &&
              readInteger(parsed, "--brightness", -kLevelBound, kLevelBound, brightness, error) &&
              readInteger(parsed, "--contrast", -kLevelBound, kLevelBound, contrast, error) &&
              readInteger(parsed, "--nco", 1, 20000, nco, error) &&
              readChoice(parsed, "--lowpass", {800, 1200, 1500}, lowPass, error);
    if (!ok) return false;
    state.frameLength = static_cast<int32_t>(frameLength);
    state.slant = static_cast<int32_t>(slant);
    state.brightness = static_cast<int32_t>(brightness);
    state.contrast = static_cast<int32_t>(contrast);
    state.ncoFrequency = static_cast<int32_t>(nco);
    state.lowPassCutoff = static_cast<int32_t>(lowPass);
    state.lineCount = kInitialLineCount;
    return true;
}

bool readRate(const ParsedOptions& parsed, int32_t& rate, std::string& error) {
    // The rate when --rate is not given. The caller's rate is written only on success.
    int64_t value = 8000;
    if (!readChoice(parsed, "--rate", {8000, 11025}, value, error)) return false;
    rate = static_cast<int32_t>(value);
    return true;
}
