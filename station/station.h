// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of a running station: its state, the buffers and arrays of the receive and
// transmit chains, and the platform it talks to. main makes one; a test can make two.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ports/capture.h"
#include "ports/event_timer.h"
#include "ports/events.h"
#include "ports/monitor.h"
#include "ports/radio_chooser.h"
#include "ports/recordings.h"
#include "ports/sound.h"
#include "ports/sound_devices_chooser.h"
#include "ports/sound_switch.h"
#include "ports/station_view.h"
#include "ports/transmit_picture_source.h"
#include "ports/window.h"
#include "rx/demodulator.h"
#include "rx/rx_picture.h"
#include "station/audio_streaming.h"
#include "station/auto_save.h"
#include "station/monitor_feed.h"
#include "station/picture_capture.h"
#include "station/radio_keying.h"
#include "station/receiver_lock.h"
#include "station/recordings.h"
#include "station/station_mode.h"
#include "station/station_state.h"
#include "tx/tx_picture.h"

struct StationPorts {
    WindowPort* window = nullptr;
    SoundBackend* sound = nullptr;
    CapturePreview* capture = nullptr;
    // Where the sound streams post their notifications (the station's own queue).
    EventSink* events = nullptr;
    // Where each transmitted frame's picture comes from.
    TransmitPictureSource* txSource = nullptr;
    // Where the station asks for a retry after a lost stream; without one a lost stream stays
    // closed until the next command.
    EventTimer* timer = nullptr;
    // Encodes captures saved as PNG; without one only BMP captures can be saved.
    PictureEncoder* pictureEncoder = nullptr;
    // The Monitor window, when there is one.
    MonitorPort* monitor = nullptr;
    // The Sound devices dialog, when the window has one, and the sound layer it changes.
    SoundDevicesChooser* devices = nullptr;
    SoundSwitch* soundSwitch = nullptr;
    // The Radio dialog, when the window has one.
    RadioChooser* radio = nullptr;
    // Turns a radio chosen into what keys it; without one the station keys no radio.
    PushToTalkFactory* pushToTalk = nullptr;
    // The sound files the input is recorded into and recordings are received from.
    InputRecorder* inputRecorder = nullptr;
    RecordingPlayer* recordingPlayer = nullptr;
};

// The sound devices in use that the server no longer lists.
struct MissingDevices {
    bool input = false;
    bool output = false;
};

// The callsign keyed in Morse after the last frame, before the station leaves transmit: the
// identification's samples, its buffers, those played since it began, and whether the window
// closes once it has been played (else the station receives).
struct MorseEnding {
    std::vector<int16_t> morse;
    int64_t buffers = 0;
    int64_t played = 0;
    bool thenExit = false;
};

struct Station {
    StationState state;
    AudioStreaming audio;
    DemodulatorArrays demod;
    RxPicture rxPicture;
    ReceiverLock lock;
    TxPicture txPicture;
    StationMode mode = StationMode::receive;
    CaptureChoices captures;
    AutoSave autoSave;
    Recordings recordings;
    Identification identification;
    TransmitPlan transmitPlan;
    std::optional<MorseEnding> morseEnding;
    MonitorFeed monitorFeed;
    // From the first start on; before it the view is not published.
    bool started = false;
    // What the station shows, as it writes it, and what the window was last given.
    StationView view;
    std::optional<StationView> published;
    StationPorts ports;
    // The keying the output streams key the radio with (it outlives the station); none when
    // the station keys no radio.
    RadioKeying* radio = nullptr;
    // Why the radio chosen cannot be keyed; empty when it can.
    std::string radioFailure;
    MissingDevices missingDevices;
};
