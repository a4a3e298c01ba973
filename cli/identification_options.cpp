#include "cli/identification_options.h"

std::vector<OptionSpec> identificationOptions() {
    return {{"--callsign"}, {"--cw-id", false}, {"--cw-wpm"}, {"--cw-tone"}};
}

bool readIdentification(const ParsedOptions& parsed, IdentificationSettings& settings,
                        std::string& error) {
    if (const auto call = parsed.values.find("--callsign"); call != parsed.values.end()) {
        settings.callsign = call->second;
    }
    int64_t speed = settings.morse.wordsPerMinute;
    int64_t tone = settings.morse.toneHertz;
    if (!readInteger(parsed, "--cw-wpm", kMinMorseSpeed, kMaxMorseSpeed, speed, error) ||
        !readInteger(parsed, "--cw-tone", kMinMorseTone, kMaxMorseTone, tone, error)) {
        return false;
    }
    settings.morse.wordsPerMinute = static_cast<int>(speed);
    settings.morse.toneHertz = static_cast<int>(tone);
    settings.morseAfterLastFrame = parsed.has("--cw-id");
    if (!settings.morseAfterLastFrame) return true;
    if (settings.callsign.empty()) {
        error = "--cw-id keys the callsign: give it with --callsign CALL";
        return false;
    }
    if (const std::string problem = morseTextProblem(settings.callsign); !problem.empty()) {
        error = "--callsign " + settings.callsign + ": " + problem;
        return false;
    }
    return true;
}

bool readRunIdentification(const ParsedOptions& parsed, HeadlessRun& run, std::string& error) {
    IdentificationSettings settings;
    if (!readIdentification(parsed, settings, error)) return false;
    if (!settings.morseAfterLastFrame) return true;
    if (run.frames <= 0) {
        error = "--cw-id follows the last frame: give --frames N";
        return false;
    }
    run.identification = morseIdentification(settings.callsign, settings.morse, run.rate);
    run.identificationText = settings.callsign;
    return true;
}
