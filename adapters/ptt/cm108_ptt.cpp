// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/cm108_ptt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/ptt/device_errors.h"
#include "adapters/ptt/device_line_ptt.h"

namespace {

class Cm108Ptt : public DeviceLinePtt {
  public:
    Cm108Ptt(int fd, int gpio, bool inverted, const std::string& device)
        : DeviceLinePtt(fd, "GPIO " + std::to_string(gpio) + " on " + device),
          gpio_(gpio),
          inverted_(inverted) {}
    ~Cm108Ptt() override { releaseAndClose(); }

    // The interface keeps no state that can be read back: the report is sent again, which
    // fails once the device has gone.
    bool confirmKeyed(std::string& error) override {
        return stillPresent(error) && drive(true, error);
    }

    bool drive(bool keyed, std::string& error) override {
        const Cm108Report report = cm108Report(gpio_, keyed != inverted_);
        const ssize_t written = write(fd_, report.data(), report.size());
        if (written != static_cast<ssize_t>(report.size())) {
            error = failure(
                keyed, written < 0 ? systemError(errno) : std::string("the report was cut short"));
            return false;
        }
        keyed_ = keyed;
        return true;
    }

  private:
    int gpio_;
    bool inverted_;
};

}  // namespace

Cm108Report cm108Report(int gpio, bool high) {
    const auto pin = static_cast<uint8_t>(1u << (gpio - 1));
    return {0, 0, static_cast<uint8_t>(high ? pin : 0), pin, 0};
}

std::unique_ptr<PushToTalk> openCm108Ptt(const std::string& device, int gpio, bool inverted,
                                         std::string& error) {
    // Appending is nothing to the device; a plain file standing in for it keeps the reports
    // of every program that opens it, in order.
    const int fd = open(device.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + device + ": " + systemError(errno);
        return nullptr;
    }
    auto ptt = std::make_unique<Cm108Ptt>(fd, gpio, inverted, device);
    if (!ptt->drive(false, error)) return nullptr;
    return ptt;
}
