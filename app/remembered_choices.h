// SPDX-License-Identifier: GPL-3.0-or-later
// What the station window remembers from one run to the next, in the settings file: the rate,
// the lock on or off, the capture folder and format, auto-save and its interval, the sound devices
// (or the loopback cable) and the video source. The operator's trims are not kept: they start at
// their start values. A value that is not one of ours is ignored, and one notice names every such
// value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapters/gst/video_source_choice.h"
#include "adapters/qt/settings_file.h"
#include "headless/sound_choice.h"
#include "ports/station_command.h"
#include "ports/station_view.h"

// Which sound options the command line gave; those win over what is remembered.
struct GivenSoundOptions {
    bool audio = false;
    bool inputDevice = false;
    bool outputDevice = false;
};

struct RememberedChoices {
    std::optional<int32_t> rate;
    std::optional<bool> lock;
    std::optional<std::string> captureFolder;
    std::optional<bool> capturePng;
    std::optional<bool> autoSave;
    std::optional<int32_t> autoSaveSeconds;
    std::optional<AudioKind> audio;
    std::optional<std::string> inputDevice;
    std::optional<std::string> outputDevice;
    std::optional<VideoSourceChoice> videoSource;
    // Empty, or "Ignored in the settings file: ..." naming the values that are not ours.
    std::string notice;
};

RememberedChoices readRememberedChoices(const SettingsFile& file);

// The sound choice with what is remembered filled in where the command line gave nothing.
SoundChoice withRememberedSound(SoundChoice choice, const GivenSoundOptions& given,
                                const RememberedChoices& remembered);
// The commands that give a station that has not started yet the rate, the lock and the capture
// choices remembered.
std::vector<StationCommand> rememberedCommands(const RememberedChoices& remembered);

// What the station's view shows it runs with, written to the file. A capture folder that is
// still the default one is not written, so that it follows the user's Pictures folder.
void rememberStationChoices(SettingsFile& file, const StationView& view,
                            const std::string& defaultCaptureFolder);
void rememberVideoSource(SettingsFile& file, const VideoSourceChoice& source);
// The devices chosen in the Sound devices dialog; empty names for the server's defaults.
void rememberSound(SettingsFile& file, AudioKind audio, const std::string& inputDevice,
                   const std::string& outputDevice);

// "test", "camera:NAME", "picture:PATH" or "video:PATH"; a one-colour test picture is kept as
// the moving one.
std::string videoSourceText(const VideoSourceChoice& source);
std::optional<VideoSourceChoice> videoSourceFromText(const std::string& text);
