#include "cli/headless_options.h"

bool readAudioChoice(const ParsedOptions& parsed, AudioKind fallback, SoundChoice& choice,
                     std::string& error) {
    choice.kind = fallback;
    if (auto audio = parsed.values.find("--audio"); audio != parsed.values.end()) {
        if (audio->second == "pulse") {
            choice.kind = AudioKind::pulse;
        } else if (audio->second == "loopback") {
            choice.kind = AudioKind::loopback;
        } else {
            error = "--audio must be pulse or loopback (got \"" + audio->second + "\")";
            return false;
        }
    }
    if (auto device = parsed.values.find("--input-device"); device != parsed.values.end()) {
        choice.inputDevice = device->second;
    }
    if (auto device = parsed.values.find("--output-device"); device != parsed.values.end()) {
        choice.outputDevice = device->second;
    }
    return true;
}

OptionSpec keepGoingOption() {
    return {"--keep-going", false};
}

OptionSpec quietOption() {
    return {"--quiet", false};
}

bool readFrameCount(const ParsedOptions& parsed, int64_t& frames, std::string& error) {
    return readInteger(parsed, "--frames", 1, 100000000, frames, error);
}
