// SPDX-License-Identifier: GPL-3.0-or-later
// How the station keys the radio's transmitter (push-to-talk): through the rig's own control
// commands, a serial line's RTS or DTR, or a USB sound interface's GPIO. Every call reports
// failure as false with the reason in error and never throws, as the calls are made on the
// station's thread and on the sound threads alike; the caller serialises them. Destroying a
// keyed PushToTalk releases it first.
#pragma once

#include <chrono>
#include <string>

class PushToTalk {
  public:
    virtual ~PushToTalk() = default;
    virtual bool key(std::string& error) = 0;
    virtual bool release(std::string& error) = 0;
    // While keyed: the line or rig is still there and still keyed (a rig's PTT state is read
    // back, a serial line's modem lines read); false with the reason once it is not.
    virtual bool confirmKeyed(std::string& error) = 0;
    // What is keyed, for messages: "RTS on /dev/ttyUSB0", "rig model 1 on /dev/ttyS0".
    virtual std::string name() const = 0;
};

// When the radio is keyed around the sound: keyed lead before the first sample goes to the
// sound card, released tail after the last one has been played, and never keyed for longer
// than maxTransmit at a stretch.
struct KeyingTimes {
    std::chrono::milliseconds lead{100};
    std::chrono::milliseconds tail{100};
    std::chrono::seconds maxTransmit{600};
    bool operator==(const KeyingTimes&) const = default;
};
