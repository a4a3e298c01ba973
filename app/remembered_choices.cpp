// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/remembered_choices.h"

#include <filesystem>

#include "headless/sound_backends.h"
#include "signal/signal_format.h"

namespace {

// These keys serve both the reading and the writing functions. Renaming one leaves the value
// stored under the old name unread.
constexpr const char* kRateKey = "station/rate";
constexpr const char* kLockKey = "station/lock";
constexpr const char* kCaptureFolderKey = "captures/folder";
constexpr const char* kCaptureFormatKey = "captures/format";
constexpr const char* kAutoSaveKey = "captures/autoSave";
constexpr const char* kAutoSaveSecondsKey = "captures/autoSaveSeconds";
// A day between two pictures is as long as makes sense.
constexpr int32_t kLongestAutoSaveSeconds = 86400;
constexpr const char* kAudioKey = "sound/audio";
constexpr const char* kInputKey = "sound/input";
constexpr const char* kOutputKey = "sound/output";
constexpr const char* kVideoSourceKey = "video/source";

// Reads one key after another from the same file and gathers the refused values, so that a single
// notice can name them all.
struct Reader {
    const SettingsFile& file;
    std::vector<std::string> ignored;

    // The value under key when parse accepts it; a value it refuses is noted.
    template <class T, class Parse>
    std::optional<T> read(const char* key, Parse parse) {
        const std::optional<std::string> text = file.text(key);
        // An absent key is normal, as on a first run, and is not noted. The caller can't tell it
        // from a refused value by the result: both give nullopt.
        if (!text) return std::nullopt;
        std::optional<T> value = parse(*text);
        // A stored rate of 9600, for example, is noted as "station/rate=9600".
        if (!value) ignored.push_back(std::string(key) + "=" + *text);
        return value;
    }
};

// Compares the whole text, so "08000" or "8000 " is refused rather than read as a number.
std::optional<int32_t> parseRate(const std::string& text) {
    if (text == "8000") return kLowRate;
    if (text == "11025") return kHighRate;
    return std::nullopt;
}

// The comparison is case-sensitive: with "on" and "off" as the words, "On" is refused.
std::optional<bool> parseSwitch(const std::string& text, const char* on, const char* off) {
    if (text == on) return true;
    if (text == off) return false;
    return std::nullopt;
}

// A relative path is refused because its meaning would change with the directory the program is
// started in. Whether the folder exists is not checked here.
std::optional<std::string> parseFolder(const std::string& text) {
    if (text.empty() || !std::filesystem::path(text).is_absolute()) return std::nullopt;
    return text;
}

std::optional<int32_t> parseSeconds(const std::string& text) {
    // Digits only, and at most five of them, keep the number at or below 99999, so std::stoi below
    // can neither throw nor overflow. A sign or a space is refused here too.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int32_t seconds = std::stoi(text);
    // 86400 passes and 86401 is refused. There is no lower limit here: "0" is accepted as zero
    // seconds.
    if (seconds > kLongestAutoSaveSeconds) return std::nullopt;
    return seconds;
}

std::optional<AudioKind> parseAudio(const std::string& text) {
    const SoundBackendEntry* backend = soundBackendNamed(text);
    if (!backend) return std::nullopt;
    return backend->kind;
}

// A device name: empty for the server's default.
std::optional<std::string> parseDevice(const std::string& text) {
    // Only line breaks are refused. Whether a device of that name exists is not asked, since it
    // may be unplugged at the moment and return later.
    if (text.find_first_of("\n\r") != std::string::npos) return std::nullopt;
    return text;
}

}  // namespace

// The counterpart of videoSourceFromText(): a form changed here must be changed there as well, or
// the stored source is refused at the next start.
std::string videoSourceText(const VideoSourceChoice& source) {
    switch (source.kind) {
        case VideoSourceKind::camera:
            return source.camera.empty() ? "camera" : "camera:" + source.camera;
        case VideoSourceKind::imageFile:
            return "picture:" + source.path;
        case VideoSourceKind::videoFile:
            return "video:" + source.path;
        case VideoSourceKind::testPicture:
            break;
    }
    return "test";
}

std::optional<VideoSourceChoice> videoSourceFromText(const std::string& text) {
    VideoSourceChoice source;
    // Relies on a default-constructed VideoSourceChoice standing for the test picture.
    if (text == "test") return source;
    if (text == "camera" || text.starts_with("camera:")) {
        source.kind = VideoSourceKind::camera;
        // "camera:" is seven characters long, so "camera:Front" gives "Front", while "camera" and
        // "camera:" both give an empty name.
        source.camera = text.size() > 7 ? text.substr(7) : "";
        return source;
    }
    for (const auto& [prefix, kind] : {std::pair{"picture:", VideoSourceKind::imageFile},
                                       std::pair{"video:", VideoSourceKind::videoFile}}) {
        const std::string start(prefix);
        // A prefix with no path after it is refused. Only the prefix is cut off, so later colons
        // stay in the path: "video:/a/b:c" gives "/a/b:c".
        if (text.starts_with(start) && text.size() > start.size()) {
            source.kind = kind;
            source.path = text.substr(start.size());
            return source;
        }
    }
    return std::nullopt;
}

// Each key is read on its own, so a refused value leaves just its own field unset and the others
// still apply.
RememberedChoices readRememberedChoices(const SettingsFile& file) {
    Reader reader{file, {}};
    RememberedChoices remembered;
    remembered.rate = reader.read<int32_t>(kRateKey, parseRate);
    remembered.lock = reader.read<bool>(
        kLockKey, [](const std::string& text) { return parseSwitch(text, "on", "off"); });
    remembered.captureFolder = reader.read<std::string>(kCaptureFolderKey, parseFolder);
    remembered.capturePng = reader.read<bool>(
        kCaptureFormatKey, [](const std::string& text) { return parseSwitch(text, "PNG", "BMP"); });
    remembered.autoSave = reader.read<bool>(
        kAutoSaveKey, [](const std::string& text) { return parseSwitch(text, "on", "off"); });
    remembered.autoSaveSeconds = reader.read<int32_t>(kAutoSaveSecondsKey, parseSeconds);
    remembered.audio = reader.read<AudioKind>(kAudioKey, parseAudio);
    remembered.inputDevice = reader.read<std::string>(kInputKey, parseDevice);
    remembered.outputDevice = reader.read<std::string>(kOutputKey, parseDevice);
    remembered.videoSource = reader.read<VideoSourceChoice>(kVideoSourceKey, videoSourceFromText);
    if (!reader.ignored.empty()) {
        std::string names;
        for (const std::string& value : reader.ignored) {
            names += (names.empty() ? "" : ", ") + value;
        }
        remembered.notice = "Ignored in the settings file " + file.path() + ": " + names;
    }
    return remembered;
}

// Fills in each part separately. If the command line gave only an input device, the kind and the
// input stay as given, while a remembered output device is still taken over.
SoundChoice withRememberedSound(SoundChoice choice, const GivenSoundOptions& given,
                                const RememberedChoices& remembered) {
    // Devices named on the command line are PulseAudio's: a remembered cable does not apply.
    const bool devicesGiven = given.inputDevice || given.outputDevice;
    if (!given.audio && !devicesGiven && remembered.audio) choice.kind = *remembered.audio;
    if (!given.inputDevice && remembered.inputDevice) choice.inputDevice = *remembered.inputDevice;
    if (!given.outputDevice && remembered.outputDevice) {
        choice.outputDevice = *remembered.outputDevice;
    }
    return choice;
}

// A field that is unset yields no command, so the station keeps the value it already has. Sound
// and video source are left out because they are not set through these commands.
std::vector<StationCommand> rememberedCommands(const RememberedChoices& remembered) {
    std::vector<StationCommand> commands;
    if (remembered.rate) commands.emplace_back(ChangeRate{*remembered.rate});
    if (remembered.lock) commands.emplace_back(SetLock{*remembered.lock});
    if (remembered.captureFolder)
        commands.emplace_back(SetCaptureFolder{*remembered.captureFolder});
    if (remembered.capturePng) commands.emplace_back(SetCapturePng{*remembered.capturePng});
    if (remembered.autoSave) commands.emplace_back(SetAutoSave{*remembered.autoSave});
    if (remembered.autoSaveSeconds) {
        commands.emplace_back(SetAutoSaveInterval{*remembered.autoSaveSeconds});
    }
    return commands;
}

void rememberStationChoices(SettingsFile& file, const StationView& view,
                            const std::string& defaultCaptureFolder) {
    file.setText(kRateKey, std::to_string(view.rate));
    file.setText(kLockKey, view.lockOn ? "on" : "off");
    const std::string& folder = view.captureFolder;
    // The default folder is written only when the key already exists. If "/data/shots" is stored
    // and the operator goes back to the default, the old entry must be overwritten, or it would
    // return at the next start. On a file without the key, the default leaves no entry.
    if (!folder.empty() && (folder != defaultCaptureFolder || file.text(kCaptureFolderKey))) {
        file.setText(kCaptureFolderKey, folder);
    }
    file.setText(kCaptureFormatKey, view.capturePng ? "PNG" : "BMP");
    file.setText(kAutoSaveKey, view.autoSave ? "on" : "off");
    file.setText(kAutoSaveSecondsKey, std::to_string(view.autoSaveSeconds));
}

// Stores the backend under its name from the backend list, which parseAudio() looks up again.
// Empty device names are written too, so that going back to the default replaces a device stored
// earlier.
void rememberSound(SettingsFile& file, AudioKind audio, const std::string& inputDevice,
                   const std::string& outputDevice) {
    file.setText(kAudioKey, soundBackendOf(audio).name);
    file.setText(kInputKey, inputDevice);
    file.setText(kOutputKey, outputDevice);
}

void rememberVideoSource(SettingsFile& file, const VideoSourceChoice& source) {
    file.setText(kVideoSourceKey, videoSourceText(source));
}
