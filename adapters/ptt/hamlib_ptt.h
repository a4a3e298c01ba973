// SPDX-License-Identifier: GPL-3.0-or-later
// Push-to-talk through Hamlib: the rig's own PTT command, on a rig model and its serial
// device, or on a rigctld server through Hamlib's network rig. The rig's PTT state is read
// back to confirm it is keyed.
#pragma once

#include <memory>
#include <string>

#include "ports/push_to_talk.h"

// baud 0 keeps the model's own serial speed. nullptr with error set when Hamlib knows no such
// model or the rig does not answer.
std::unique_ptr<PushToTalk> openHamlibRig(int model, const std::string& device, int baud,
                                          std::string& error);
std::unique_ptr<PushToTalk> openRigServer(const std::string& host, int port, std::string& error);
