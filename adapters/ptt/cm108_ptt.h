// SPDX-License-Identifier: GPL-3.0-or-later
// Push-to-talk on a GPIO pin of a CM108/CM119 USB sound interface, through its hidraw device.
// Each change writes one HID output report of 5 bytes: the report number 0, a 0 that selects
// the GPIO write, the pins' data, the direction mask (the keying pin as an output) and 0.
// The pin is driven high to key and low to release, or the other way round when inverted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ports/push_to_talk.h"

using Cm108Report = std::array<uint8_t, 5>;

// The report that drives GPIO gpio (1..8) high or low.
Cm108Report cm108Report(int gpio, bool high);

// nullptr with error set when the device cannot be opened or takes no report.
std::unique_ptr<PushToTalk> openCm108Ptt(const std::string& device, int gpio, bool inverted,
                                         std::string& error);
