// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/raw_stream_options.h"

// Declares the options for headerless sound and gathers them into a RawLayout, with --raw-rate
// deciding whether there is a layout at all.
std::vector<OptionSpec> rawStreamOptions() {
    return {{"--raw-rate"}, {"--raw-format"}, {"--channels"}};
}

bool readRecordingChoice(const ParsedOptions& parsed, RecordingChoice& choice, std::string& error) {
    if (!parsed.has("--raw-rate")) {
        if (parsed.has("--raw-format") || parsed.has("--channels")) {
            error = "--raw-format and --channels describe a raw stream; give its --raw-rate too";
            return false;
        }
        return true;
    }
    RawLayout layout;
    int64_t rate = 0;
    int64_t channels = 1;
    if (!readInteger(parsed, "--raw-rate", 1, 10000000, rate, error) ||
        !readInteger(parsed, "--channels", 1, 1024, channels, error)) {
        return false;
    }
    layout.rate = static_cast<int>(rate);
    layout.channels = static_cast<int>(channels);
    // When no format is given the lookup is skipped and layout keeps its initial sample type.
    if (auto format = parsed.values.find("--raw-format");
        format != parsed.values.end() && !rawSamplesNamed(format->second, layout.samples)) {
        error = "--raw-format must be s16le, s16be, u8, s8, s24le, s32le or f32le (got \"" +
                format->second + "\")";
        return false;
    }
    // The layout is built aside and stored only here, so a refused option leaves choice untouched.
    // With --raw-rate 48000 alone it holds that rate and one channel.
    choice.raw = layout;
    return true;
}
