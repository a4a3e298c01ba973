// SPDX-License-Identifier: GPL-3.0-or-later
// Texts for a push-to-talk device that failed, from errno, and whether an open device has
// been removed from the file system (unplugged).
#pragma once

#include <string>

std::string systemError(int code);
// The device behind fd no longer has a name: it was unplugged or deleted.
bool deviceRemoved(int fd);
