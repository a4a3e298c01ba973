// SPDX-License-Identifier: GPL-3.0-or-later
// What the station shows, as one value: the mode and rate, the lock and its figures, the
// low-pass option checked, the five read-outs, each setting's bar, the capture choices, the
// radio, the Monitor open or not and the status line's messages.
// The station publishes it whenever it changes; the window renders it and the headless window
// keeps it. The read-outs and each bar's thumb are what was last written to them: a scroll
// moves only the moved bar's thumb, and the fine frame bar rewrites only the frame rate.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ports/station_command.h"

enum class StationMode { receive, transmit, transmitAndReceive };

// Where the locked picture's frame was taken from: nowhere yet, the start of the signal, or
// the mark the sender puts at every frame start.
enum class FrameSource { none, start, mark };

// What the receiver lock's indicator shows: searching, or locked with what it measures.
struct LockIndicator {
    bool locked = false;
    double clockOffsetPpm = 0;
    double tuningOffsetHz = 0;
    double snrDb = 0;
    // Frames per second measured from the line period; 0 while searching.
    double frameRate = 0;
    // Locked, but running on through a fade or a drop-out.
    bool holding = false;
    FrameSource framing = FrameSource::none;
    // Through a narrow pass band, where the mistuning cannot be read and none is taken.
    bool narrowBand = false;
    bool operator==(const LockIndicator&) const = default;
};

struct Readouts {
    std::string frameRate;
    std::string slant;
    std::string brightness;
    std::string contrast;
    std::string ncoFrequency;
    bool operator==(const Readouts&) const = default;
};

// A setting's scroll bar: its range and where its thumb stands.
struct SettingBar {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t thumb = 0;
    bool operator==(const SettingBar&) const = default;
};

inline constexpr int kSettingCount = 6;
inline constexpr double kSilentLevelDb = -100;

enum class MessageKind { notice, failure };

// A message for the status line: what it says, when it was posted and whether it tells of a
// failure. number counts the station's messages from 1, so that whoever shows them (a log, the
// terminal) can tell the ones it has not shown yet.
struct StatusMessage {
    std::string text;
    std::chrono::system_clock::time_point time{};
    MessageKind kind = MessageKind::notice;
    uint64_t number = 0;
    bool operator==(const StatusMessage&) const = default;
};

// The radio as the station keys it.
struct RadioView {
    // The push-to-talk chosen, in its --ptt form; "none" when the station keys no radio.
    std::string pushToTalk = "none";
    bool keyed = false;
    // Why the radio cannot be keyed, or why it stopped the latest transmission (it failed,
    // ran past the maximum transmit time or could not be released); empty when all is well.
    std::string failure;
    bool operator==(const RadioView&) const = default;
};

// The most messages the view keeps; the oldest go first.
inline constexpr size_t kMessageHistoryLength = 100;

struct StationView {
    StationMode mode = StationMode::receive;
    int32_t rate = 0;
    bool lockOn = false;
    bool averaging = false;
    // The low-pass option checked: 800, 1200 or 1500 Hz, or 0 for Auto.
    int32_t lowPass = 0;
    LockIndicator lock;
    // "Manual", "Searching" or "Locked" with the figures.
    std::string lockText;
    Readouts readouts;
    // By Setting.
    std::array<SettingBar, kSettingCount> bars{};
    // As chosen; empty for the working folder.
    std::string captureFolder;
    bool capturePng = false;
    // The latest Capture picture or picture saved from the Monitor was written.
    bool latestCaptureSaved = false;
    // A sound stream the mode needs cannot be opened and is being tried again, and the window
    // can move to the built-in loopback cable meanwhile.
    bool cableOffered = false;
    // The sound devices the streams open on.
    SoundDevices sound;
    RadioView radio;
    // The Monitor is open; only then is it fed the tuning analysis of the input.
    bool monitorOpen = false;
    // The latest messages, oldest first; the status line shows the newest.
    std::vector<StatusMessage> messages;
    // Locked pictures saved as they change, at most one per this many seconds.
    bool autoSave = false;
    int32_t autoSaveSeconds = 0;
    // The file the input is recorded into, and the recording received instead of the input;
    // empty when none.
    std::string inputRecording;
    std::string playingRecording;
    bool realTimePlayback = false;
    Identification identification;
    TransmitPlan transmitPlan;
    // On air: the output plays the station's frames, or its identification after them.
    bool onAir = false;
    // The callsign is being keyed in Morse before the station leaves transmit.
    bool identifying = false;
    // The peak of the latest buffer sent, in dB of full scale; kSilentLevelDb for silence.
    double outputLevelDb = kSilentLevelDb;
    // While a radio is keyed: whole seconds left before its maximum transmit time; -1 when no
    // radio is keyed, which no time limits.
    int transmitSecondsLeft = -1;

    const SettingBar& bar(Setting setting) const { return bars[static_cast<size_t>(setting)]; }
    SettingBar& bar(Setting setting) { return bars[static_cast<size_t>(setting)]; }
    bool operator==(const StationView&) const = default;
};
