// SPDX-License-Identifier: GPL-3.0-or-later
// A radio keyed by a station that is killed (SIGKILL, a crash) would stay keyed: the rig server
// and the USB interface keep the last state they were given. A guard process, started for each
// opened push-to-talk, is told every key and release over a socket; when the station's end of
// it closes while the radio is keyed, the guard opens the push-to-talk afresh and releases it.
// The guard is the station's own program run with kRadioGuardArgument; a program that never
// names itself through guardRadiosWith keys without a guard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adapters/ptt/ptt_choice.h"

inline constexpr const char* kRadioGuardArgument = "--radio-guard";

// The program to run as the guard (main passes /proc/self/exe). Called once, before any radio
// is opened.
void guardRadiosWith(const std::string& program);

// Whether the choice needs a guard: every method but a serial line with its normal polarity,
// which the kernel drops itself when the port closes (hang up on close).
bool needsRadioGuard(const PttChoice& choice);

// The push-to-talk, its keying followed by a guard. ptt itself when no guard program is set or
// the choice needs none; nullptr with error set when the guard cannot be started.
std::unique_ptr<PushToTalk> guardedPushToTalk(std::unique_ptr<PushToTalk> ptt,
                                              const PttChoice& choice, std::string& error);

// The guard's own main: args are the words after kRadioGuardArgument (the choice's text and
// "inverted" when it is). Reads its standard input until the station's end closes.
int runRadioGuard(const std::vector<std::string>& args);
