// SPDX-License-Identifier: GPL-3.0-or-later
// The radio as the operator sets it up, and where the station asks for it: the window's front
// end shows its Radio dialog and gives what was chosen (nothing when cancelled); the headless
// station has none. The push-to-talk factory turns the choice into what keys the radio.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ports/push_to_talk.h"

struct RadioChoice {
    // In its --ptt form: "none", "rigctld:localhost:4532", "rts:/dev/ttyUSB0", ...
    std::string pushToTalk = "none";
    // The line is low while keyed (serial lines and GPIO only).
    bool inverted = false;
    KeyingTimes keying;
    bool operator==(const RadioChoice&) const = default;
};

class RadioChooser {
  public:
    virtual ~RadioChooser() = default;
    virtual std::optional<RadioChoice> chooseRadio() = 0;
};

// Opens the push-to-talk device a transmission keys; nullptr with error set when it cannot.
using PushToTalkOpener = std::function<std::unique_ptr<PushToTalk>(std::string& error)>;

class PushToTalkFactory {
  public:
    virtual ~PushToTalkFactory() = default;
    // What opens choice's device for each transmission, trying it at once: error says why it
    // cannot be keyed. Empty for none.
    virtual PushToTalkOpener opener(const RadioChoice& choice, std::string& error) = 0;
};
