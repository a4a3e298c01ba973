// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/transmit_settings.h"

#include <algorithm>

#include "files/picture_fit.h"
#include "tx/caption_font.h"
#include "tx/morse_identification.h"

namespace {

// Keeps the station's identification and picture fit in a settings file as text under these keys.
// Each remember function writes what its remembered counterpart reads, so the keys and words on
// both sides have to stay in step. Checks are made on reading, not on writing: a missing or
// unusable callsign, caption or number leaves the default in place.
constexpr const char* kCallsignKey = "identification/callsign";
constexpr const char* kCaptionKey = "identification/caption";
constexpr const char* kCaptionAtKey = "identification/caption-at";
constexpr const char* kCaptionSizeKey = "identification/caption-size";
constexpr const char* kMorseKey = "identification/morse";
constexpr const char* kMorseSpeedKey = "identification/morse-wpm";
constexpr const char* kMorseToneKey = "identification/morse-tone";
constexpr const char* kFitKey = "transmit/fit";

// An empty text passes, so an empty callsign or caption is accepted.
bool drawable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return hasGlyph(c); });
}

// Leaves value untouched unless the whole text is a number within the range, both ends included,
// so the caller's default survives.
void readNumber(const SettingsFile& file, const char* key, int minimum, int maximum, int& value) {
    const std::optional<std::string> text = file.text(key);
    if (!text) return;
    try {
        size_t used = 0;
        const int read = std::stoi(*text, &used);
        // stoi stops at the first character that is not a digit: for "20x" it returns 20 with used
        // at 2, and the comparison with the length of 3 rejects it. Text with no number, or one
        // too large for an int, throws and is dropped below.
        if (used == text->size() && read >= minimum && read <= maximum) value = read;
    } catch (const std::exception&) {
    }
}

const char* fitName(PictureFit fit) {
    switch (fit) {
        case PictureFit::stretch:
            return "stretch";
        case PictureFit::crop:
            return "crop";
        case PictureFit::pad:
            // Pad leaves the switch for the return at the end, which also serves a value outside
            // the enum.
            break;
    }
    return "pad";
}

}  // namespace

Identification rememberedIdentification(const SettingsFile& file) {
    Identification identification;
    if (auto call = file.text(kCallsignKey); call && drawable(*call)) {
        identification.callsign = *call;
    }
    if (auto caption = file.text(kCaptionKey); caption && drawable(*caption)) {
        identification.caption = *caption;
    }
    // A missing key gives an empty optional, which never equals "top", so it reads as the bottom;
    // so does any other word. The caption size works the same way.
    identification.captionAtTop = file.text(kCaptionAtKey) == std::optional<std::string>("top");
    identification.largeCaption = file.text(kCaptionSizeKey) == std::optional<std::string>("large");
    // Has to follow the reading of the callsign: Morse stays off, even when the file says "on", if
    // no callsign was accepted or morseTextProblem reports something about it.
    identification.morse = file.text(kMorseKey) == std::optional<std::string>("on") &&
                           !identification.callsign.empty() &&
                           morseTextProblem(identification.callsign).empty();
    readNumber(file, kMorseSpeedKey, kMinMorseSpeed, kMaxMorseSpeed,
               identification.morseWordsPerMinute);
    readNumber(file, kMorseToneKey, kMinMorseTone, kMaxMorseTone, identification.morseToneHertz);
    return identification;
}

// Stores the values unchecked, so a caption with a character that has no glyph is written but
// ignored when read back.
void rememberIdentification(SettingsFile& file, const Identification& identification) {
    file.setText(kCallsignKey, identification.callsign);
    file.setText(kCaptionKey, identification.caption);
    file.setText(kCaptionAtKey, identification.captionAtTop ? "top" : "bottom");
    file.setText(kCaptionSizeKey, identification.largeCaption ? "large" : "small");
    file.setText(kMorseKey, identification.morse ? "on" : "off");
    file.setText(kMorseSpeedKey, std::to_string(identification.morseWordsPerMinute));
    file.setText(kMorseToneKey, std::to_string(identification.morseToneHertz));
}

PictureFit rememberedPictureFit(const SettingsFile& file) {
    PictureFit fit = PictureFit::pad;
    // Without the key in the file the fit stays pad.
    if (const auto text = file.text(kFitKey)) pictureFitNamed(*text, fit);
    return fit;
}

void rememberPictureFit(SettingsFile& file, PictureFit fit) {
    file.setText(kFitKey, fitName(fit));
}
