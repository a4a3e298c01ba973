// SPDX-License-Identifier: GPL-3.0-or-later
// A push-to-talk that drives one line of an open device file (a serial port's modem line, a USB
// interface's GPIO): key and release set the line's two states through drive(). The class that
// drives it releases a keyed line and closes the device as it goes (releaseAndClose), while its
// drive() still exists.
#pragma once

#include <string>

#include "ports/push_to_talk.h"

class DeviceLinePtt : public PushToTalk {
  public:
    DeviceLinePtt(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

    bool key(std::string& error) override { return drive(true, error); }
    bool release(std::string& error) override { return drive(false, error); }
    std::string name() const override { return name_; }
    // Sets the line keyed or released; false with the reason in error.
    virtual bool drive(bool keyed, std::string& error) = 0;

  protected:
    void releaseAndClose();
    // false with the reason when the device has been unplugged or deleted.
    bool stillPresent(std::string& error) const;
    // "keying RTS on /dev/ttyS0 failed: why", for a drive() that failed.
    std::string failure(bool keyed, const std::string& why) const;

    int fd_;
    std::string name_;
    bool keyed_ = false;
};
