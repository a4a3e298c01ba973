// SPDX-License-Identifier: GPL-3.0-or-later
// Which push-to-talk keys the radio, as written on the command line and remembered by the
// window: none, cat:MODEL:DEVICE[:BAUD] (a Hamlib rig model on a serial device),
// rigctld:HOST:PORT (a Hamlib rig server), rts:DEVICE, dtr:DEVICE (a serial line's modem
// line) or cm108:HIDRAW[:GPIO] (a USB sound interface's GPIO, 3 unless given).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ports/push_to_talk.h"

enum class PttMethod { none, cat, rigctld, rts, dtr, cm108 };

// The longest lead or tail, and the longest maximum transmit time, an operator may set.
inline constexpr int kLongestPttLeadMs = 5000;
inline constexpr int kLongestTransmitSeconds = 24 * 3600;

inline constexpr int kDefaultCm108Gpio = 3;
inline constexpr int kMaxCm108Gpio = 8;

struct PttChoice {
    PttMethod method = PttMethod::none;
    // The serial device (cat, rts, dtr) or the hidraw device (cm108).
    std::string device;
    int rigModel = 0;
    // cat: the serial speed; 0 keeps the rig model's own.
    int baud = 0;
    std::string host;
    int port = 0;
    int gpio = kDefaultCm108Gpio;
    // rts, dtr, cm108: the line is low while keyed and high while released.
    bool inverted = false;
};

// false with error set for an unknown method, a missing part or a number out of range.
bool parsePttChoice(const std::string& text, PttChoice& choice, std::string& error);
// The text parsePttChoice reads back into the same choice (inverted aside).
std::string pttChoiceText(const PttChoice& choice);
// Whether the method drives a line whose polarity can be inverted.
bool hasPolarity(PttMethod method);

// Opens the device and leaves it released. nullptr for none (error empty) or when it cannot
// be opened (error set).
std::unique_ptr<PushToTalk> openPushToTalk(const PttChoice& choice, std::string& error);

// Opens the device at once, to tell straight away whether it can be keyed (error set when not),
// and gives what opens it for each transmission: this device first, a freshly opened one after
// it has been given up; each with its guard (radio_guard.h). Empty for none.
std::function<std::unique_ptr<PushToTalk>(std::string& error)> pushToTalkOpener(
    const PttChoice& choice, std::string& error);
