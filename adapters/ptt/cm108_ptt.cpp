#include "adapters/ptt/cm108_ptt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/ptt/device_errors.h"

namespace {

class Cm108Ptt : public PushToTalk {
  public:
    Cm108Ptt(int fd, int gpio, bool inverted, const std::string& device)
        : fd_(fd),
          gpio_(gpio),
          inverted_(inverted),
          name_("GPIO " + std::to_string(gpio) + " on " + device) {}
    ~Cm108Ptt() override {
        std::string ignored;
        if (keyed_) release(ignored);
        close(fd_);
    }

    bool key(std::string& error) override { return drive(true, error); }
    bool release(std::string& error) override { return drive(false, error); }
    // The interface keeps no state that can be read back: the report is sent again, which
    // fails once the device has gone.
    bool confirmKeyed(std::string& error) override {
        if (deviceRemoved(fd_)) {
            error = name_ + ": the device has gone";
            return false;
        }
        return drive(true, error);
    }
    std::string name() const override { return name_; }

    bool drive(bool keyed, std::string& error) {
        const Cm108Report report = cm108Report(gpio_, keyed != inverted_);
        const ssize_t written = write(fd_, report.data(), report.size());
        if (written != static_cast<ssize_t>(report.size())) {
            error = (keyed ? "keying " : "releasing ") + name_ + " failed: " +
                    (written < 0 ? systemError(errno) : std::string("the report was cut short"));
            return false;
        }
        keyed_ = keyed;
        return true;
    }

  private:
    int fd_;
    int gpio_;
    bool inverted_;
    std::string name_;
    bool keyed_ = false;
};

}  // namespace

Cm108Report cm108Report(int gpio, bool high) {
    const auto pin = static_cast<uint8_t>(1u << (gpio - 1));
    return {0, 0, static_cast<uint8_t>(high ? pin : 0), pin, 0};
}

std::unique_ptr<PushToTalk> openCm108Ptt(const std::string& device, int gpio, bool inverted,
                                         std::string& error) {
    const int fd = open(device.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + device + ": " + systemError(errno);
        return nullptr;
    }
    auto ptt = std::make_unique<Cm108Ptt>(fd, gpio, inverted, device);
    if (!ptt->drive(false, error)) return nullptr;
    return ptt;
}
