// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator asks of the station, one value per intent, as the window's widgets, the
// headless front end and the tests give it. The station runs each on its own thread
// (runStationCommand); which widget gave it is the window's business alone.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ports/identification.h"
#include "ports/radio_chooser.h"
#include "ports/sound_devices_chooser.h"
#include "ports/transmit_plan.h"

// The settings a scroll bar moves. The frame length has two bars: a coarse vertical one that
// steps whole lines and a fine horizontal one that steps samples.
enum class Setting { frameLines, frameSamples, slant, brightness, contrast, ncoFrequency };

// What was done to a scroll bar.
enum class ScrollAction {
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    thumbPosition,
    thumbTrack,
    top,
    bottom,
    endScroll,
};

struct Transmit {};
struct Receive {};
struct TransmitAndReceive {};
// Both streams closed and everything started again at this sample rate; before the station
// starts, the rate it starts at.
struct ChangeRate {
    int32_t rate;
};
// 800, 1200 or 1500 Hz, or 0 to let the lock choose.
struct ChooseLowPass {
    int32_t cutoff;
};
// A scroll bar's setting stepped, or set to a dragged thumb's 16-bit position.
struct Scroll {
    Setting setting;
    ScrollAction action = ScrollAction::endScroll;
    uint16_t position = 0;
};
struct CapturePicture {};
// Saves a received picture the Monitor shows (the RX screen's 120 rows of 288 bytes, the bottom
// row first) as Capture picture saves the RX screen's.
struct SaveReceivedPicture {
    std::vector<uint8_t> rows;
};
// Asks the operator for the folder captures go to.
struct ChooseCaptureFolder {};
// Captures saved as PNG instead of BMP, or back.
struct ToggleCapturePng {};
struct SetCaptureFolder {
    std::string path;
};
struct SetCapturePng {
    bool on;
};
// Every locked picture that changed saved into the capture folder, or not; and the shortest
// time between two, in seconds.
struct ToggleAutoSave {};
struct SetAutoSave {
    bool on;
};
// The window asks the operator for the seconds.
inline constexpr int32_t kDefaultAutoSaveSeconds = 10;
struct SetAutoSaveInterval {
    int32_t seconds;
};
// The input recorded into a sound file, asked for, or the recording stopped when one is made.
struct RecordInput {};
struct StartRecordingInput {
    std::string path;
};
struct StopRecordingInput {};
// A recording received as if live: asked for, or this file; and stopped, back to the input.
struct OpenRecording {
    std::string path;
};
struct CloseRecording {};
// Recordings played in real time instead of as fast as they are received.
struct ToggleRealTimePlayback {};
struct ChooseVideoSource {};
struct ChooseVideoFormat {};
struct AdjustInputLevels {};
struct AdjustOutputLevels {};
// Asks the operator which sound devices to use.
struct ChooseSoundDevices {};
// Moves the streams to these devices, in the same mode; the devices stay as they were when
// they cannot be opened.
struct ChooseDevices {
    SoundDevices devices;
};
// Asks the operator how the radio is keyed.
struct ChooseRadio {};
// Keys the radio so from the next transmission on.
struct SetRadio {
    RadioChoice choice;
};
// Opens or closes the Monitor.
struct SetMonitorOpen {
    bool open;
};
struct ToggleLock {};
struct SetLock {
    bool on;
};
struct ToggleAveraging {};
// The locked picture moved up (+1) or down (-1) a line.
struct Roll {
    int lines;
};
// The callsign and caption drawn into every picture sent, and the Morse after a transmission.
struct SetIdentification {
    Identification identification;
};
// Asks the operator for the callsign, the caption and the Morse identification.
struct ChooseIdentification {};
// What to send: the fit, and pictures in turn or the TX screen's source.
struct SetTransmitPlan {
    TransmitPlan plan;
};
// Asks the operator for the pictures to send, how long each, and the fit.
struct ChooseTransmitPlan {};
struct ShowHelp {};
struct ShowAbout {};
struct Exit {};

using StationCommand =
    std::variant<Transmit, Receive, TransmitAndReceive, ChangeRate, ChooseLowPass, Scroll,
                 CapturePicture, ChooseCaptureFolder, ToggleCapturePng, SetCaptureFolder,
                 SetCapturePng, ChooseVideoSource, ChooseVideoFormat, AdjustInputLevels,
                 AdjustOutputLevels, ChooseSoundDevices, ChooseRadio, ToggleLock, SetLock,
                 ToggleAveraging, Roll, ShowHelp, ShowAbout, Exit, SetRadio, SetMonitorOpen,
                 ChooseDevices, ToggleAutoSave, SetAutoSave, SetAutoSaveInterval, RecordInput,
                 StartRecordingInput, StopRecordingInput, OpenRecording, CloseRecording,
                 ToggleRealTimePlayback, SetIdentification, ChooseIdentification, SetTransmitPlan,
                 ChooseTransmitPlan, SaveReceivedPicture>;
