// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/identification_options.h"

#include "tx/caption_font.h"

namespace {

// Turns the callsign, caption and Morse options into checked settings, and for headless runs
// copies them into the run. The callsign is stored before the caption is read, because the caption
// check covers both lines. readRunIdentification builds on readIdentification and uses the run's
// frame count and rate, so both must be set before it is called.
bool readCaption(const ParsedOptions& parsed, Caption& caption, std::string& error) {
    if (const auto text = parsed.values.find("--caption"); text != parsed.values.end()) {
        caption.text = text->second;
    }
    // The callsign is checked even when no --caption is given; an empty line passes.
    for (const std::string* line : {&caption.callsign, &caption.text}) {
        for (char character : *line) {
            if (!hasGlyph(character)) {
                error = "\"" + *line + "\": \"" + character + "\" cannot be drawn in a caption";
                return false;
            }
        }
    }
    if (const auto at = parsed.values.find("--caption-at"); at != parsed.values.end()) {
        if (at->second != "top" && at->second != "bottom") {
            error = "--caption-at must be top or bottom (got \"" + at->second + "\")";
            return false;
        }
        caption.place = at->second == "top" ? CaptionPlace::top : CaptionPlace::bottom;
    }
    if (const auto size = parsed.values.find("--caption-size"); size != parsed.values.end()) {
        if (size->second != "small" && size->second != "large") {
            error = "--caption-size must be small or large (got \"" + size->second + "\")";
            return false;
        }
        caption.size = size->second == "small" ? CaptionSize::small : CaptionSize::large;
    }
    return true;
}

}  // namespace

std::vector<OptionSpec> identificationOptions() {
    return {{"--callsign"}, {"--cw-id", false}, {"--cw-wpm"}, {"--cw-tone"}};
}

std::vector<OptionSpec> captionOptions() {
    return {{"--caption"}, {"--caption-at"}, {"--caption-size"}};
}

bool readIdentification(const ParsedOptions& parsed, IdentificationSettings& settings,
                        std::string& error) {
    if (const auto call = parsed.values.find("--callsign"); call != parsed.values.end()) {
        settings.callsign = call->second;
        settings.caption.callsign = call->second;
    }
    if (!readCaption(parsed, settings.caption, error)) return false;
    // Both start from the present settings, so an option left out keeps its default. They are
    // narrowed to int only after the range checks.
    int64_t speed = settings.morse.wordsPerMinute;
    int64_t tone = settings.morse.toneHertz;
    if (!readInteger(parsed, "--cw-wpm", kMinMorseSpeed, kMaxMorseSpeed, speed, error) ||
        !readInteger(parsed, "--cw-tone", kMinMorseTone, kMaxMorseTone, tone, error)) {
        return false;
    }
    settings.morse.wordsPerMinute = static_cast<int>(speed);
    settings.morse.toneHertz = static_cast<int>(tone);
    settings.morseAfterLastFrame = parsed.has("--cw-id");
    // A callsign that is only drawn need not be one that Morse can key, so the checks below are
    // left out without --cw-id.
    if (!settings.morseAfterLastFrame) return true;
    if (settings.callsign.empty()) {
        error = "--cw-id keys the callsign: give it with --callsign CALL";
        return false;
    }
    // An empty problem text means the callsign can be keyed.
    if (const std::string problem = morseTextProblem(settings.callsign); !problem.empty()) {
        error = "--callsign " + settings.callsign + ": " + problem;
        return false;
    }
    return true;
}

bool readRunIdentification(const ParsedOptions& parsed, HeadlessRun& run, std::string& error) {
    IdentificationSettings settings;
    if (!readIdentification(parsed, settings, error)) return false;
    run.identity.callsign = settings.caption.callsign;
    run.identity.caption = settings.caption.text;
    run.identity.captionAtTop = settings.caption.place == CaptionPlace::top;
    run.identity.largeCaption = settings.caption.size == CaptionSize::large;
    if (!settings.morseAfterLastFrame) return true;
    // A count of zero or less marks a run with no last frame, so the Morse would never get its
    // turn.
    if (run.frames <= 0) {
        error = "--cw-id follows the last frame: give --frames N";
        return false;
    }
    // The samples are made here, once, at the run's rate; changing run.rate afterwards would leave
    // them at the wrong speed and pitch.
    run.identification = morseIdentification(settings.callsign, settings.morse, run.rate);
    run.identificationText = settings.callsign;
    return true;
}
