// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/serial_line_ptt.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/ptt/device_errors.h"
#include "adapters/ptt/device_line_ptt.h"

namespace {

// Keys a radio through one modem line of a serial port. openSerialLinePtt checks that the device
// has modem lines, sets what happens on close, builds the object and releases the line before
// handing it over. After that, drive switches the line and confirmKeyed reads it back from the
// driver, both turning "keyed" into a line level through lineSetWhenKeyed.
class SerialLinePtt : public DeviceLinePtt {
  public:
    SerialLinePtt(int fd, SerialLine line, bool inverted, const std::string& device)
        : DeviceLinePtt(fd, std::string(line == SerialLine::rts ? "RTS" : "DTR") + " on " + device),
          bit_(line == SerialLine::rts ? TIOCM_RTS : TIOCM_DTR),
          inverted_(inverted) {}
    // Called here because a virtual call made from a base destructor would no longer reach this
    // class's drive.
    ~SerialLinePtt() override { releaseAndClose(); }

    bool confirmKeyed(std::string& error) override {
        int lines = 0;
        if (!stillPresent(error)) return false;
        if (ioctl(fd_, TIOCMGET, &lines) != 0) {
            error = name_ + ": the modem lines cannot be read: " + systemError(errno);
            return false;
        }
        // With inverted set, keyed means the line is clear, so a set bit fails the check.
        if (((lines & bit_) != 0) != lineSetWhenKeyed()) {
            error = name_ + ": the line is no longer keyed";
            return false;
        }
        return true;
    }

    bool drive(bool keyed, std::string& error) override {
        // Inverted and keyed gives true == false, so the line is cleared; inverted and released
        // sets it.
        const bool set = keyed == lineSetWhenKeyed();
        // These requests change just the line named in bit_ and leave the other as it is.
        if (ioctl(fd_, set ? TIOCMBIS : TIOCMBIC, &bit_) != 0) {
            const int code = errno;
            error = failure(keyed, code == ENOTTY ? "the device has no modem control lines"
                                                  : systemError(code));
            return false;
        }
        keyed_ = keyed;
        return true;
    }

  private:
    bool lineSetWhenKeyed() const { return !inverted_; }

    int bit_;
    bool inverted_;
};

// Hang up on close with the normal polarity, so the kernel drops the line; not inverted,
// where a dropped line would key the radio.
void setHangUpOnClose(int fd, bool hangUp) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return;
    if (hangUp) {
        settings.c_cflag |= HUPCL;
    } else {
        settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    }
    tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

std::unique_ptr<PushToTalk> openSerialLinePtt(const std::string& device, SerialLine line,
                                              bool inverted, std::string& error) {
    // O_NONBLOCK keeps open from waiting for a carrier; O_CLOEXEC keeps started programs from
    // holding the port open past our close.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + device + ": " + systemError(errno);
        return nullptr;
    }
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        // Saved first, since close may change errno.
        const int code = errno;
        close(fd);
        error =
            device + (code == ENOTTY ? std::string(" has no modem control lines (RTS, DTR): it is "
                                                   "not a serial port")
                                     : ": the modem lines cannot be read: " + systemError(code));
        return nullptr;
    }
    setHangUpOnClose(fd, !inverted);
    auto ptt = std::make_unique<SerialLinePtt>(fd, line, inverted, device);
    if (!ptt->drive(false, error)) return nullptr;
    return ptt;
}
