// SPDX-License-Identifier: GPL-3.0-or-later
// Push-to-talk on a serial line's RTS or DTR modem line: set to key and cleared to release,
// or the other way round when inverted. The line is released as the device is opened. With
// the normal polarity the device hangs up on close, so that the kernel drops the line even
// when the program dies; inverted, the line is left set (released).
#pragma once

#include <memory>
#include <string>

#include "ports/push_to_talk.h"

enum class SerialLine { rts, dtr };

// nullptr with error set when the device cannot be opened or has no modem lines.
std::unique_ptr<PushToTalk> openSerialLinePtt(const std::string& device, SerialLine line,
                                              bool inverted, std::string& error);
