// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/device_line_ptt.h"

#include <unistd.h>

#include "adapters/ptt/device_errors.h"

void DeviceLinePtt::releaseAndClose() {
    std::string ignored;
    // A line whose last successful drive was not a key is left alone. The reason for a failed
    // release is dropped, and the descriptor is closed either way.
    if (keyed_) drive(false, ignored);
    close(fd_);
}

bool DeviceLinePtt::stillPresent(std::string& error) const {
    if (!deviceRemoved(fd_)) return true;
    error = name_ + ": the device has gone";
    return false;
}

std::string DeviceLinePtt::failure(bool keyed, const std::string& why) const {
    return (keyed ? "keying " : "releasing ") + name_ + " failed: " + why;
}
