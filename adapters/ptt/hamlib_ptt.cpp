// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/hamlib_ptt.h"

#include <hamlib/rig.h>

#include <chrono>
#include <clocale>
#include <mutex>
#include <thread>

namespace {

// A rig that does not answer within this long counts as gone: a transmission waits for it.
constexpr const char* kTimeoutMs = "1000";
constexpr const char* kRetries = "1";
constexpr auto kReconnectPause = std::chrono::milliseconds(100);

void quietHamlib() {
    static std::once_flag once;
    std::call_once(once, [] { rig_set_debug(RIG_DEBUG_NONE); });
}

// rig_open sets LC_NUMERIC to "C" and back to the name it was given before, which that first
// change has freed unless the name was "C" already (a window program runs in the user's
// locale): it is opened in "C", and the locale given back afterwards from a copy.
int openInCLocale(RIG* rig) {
    const char* current = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    setlocale(LC_NUMERIC, "C");
    const int code = rig_open(rig);
    setlocale(LC_NUMERIC, saved.c_str());
    return code;
}

std::string hamlibError(int code) {
    const char* text = rigerror2(code);
    std::string message = text ? text : "Hamlib error " + std::to_string(code);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

bool setConf(RIG* rig, const char* name, const std::string& value, std::string& error) {
    const int code = rig_set_conf(rig, rig_token_lookup(rig, name), value.c_str());
    if (code != RIG_OK) {
        error = std::string("Hamlib refuses ") + name + " " + value + ": " + hamlibError(code);
        return false;
    }
    return true;
}

class HamlibPtt : public PushToTalk {
  public:
    HamlibPtt(RIG* rig, std::string name) : rig_(rig), name_(std::move(name)) {}
    ~HamlibPtt() override {
        std::string ignored;
        if (keyed_) release(ignored);
        rig_close(rig_);
        rig_cleanup(rig_);
    }

    bool key(std::string& error) override { return setPtt(RIG_PTT_ON, error); }
    bool release(std::string& error) override { return setPtt(RIG_PTT_OFF, error); }
    bool confirmKeyed(std::string& error) override {
        ptt_t state = RIG_PTT_OFF;
        const int code = rig_get_ptt(rig_, RIG_VFO_CURR, &state);
        if (code != RIG_OK) {
            error = "the PTT state of " + name_ + " cannot be read: " + hamlibError(code);
            return false;
        }
        if (state == RIG_PTT_OFF) {
            error = name_ + " is no longer keyed";
            return false;
        }
        return true;
    }
    std::string name() const override { return name_; }

  private:
    bool setPtt(ptt_t state, std::string& error) {
        const int code = rig_set_ptt(rig_, RIG_VFO_CURR, state);
        if (code != RIG_OK) {
            error = std::string(state == RIG_PTT_ON ? "keying " : "releasing ") + name_ +
                    " failed: " + hamlibError(code);
            return false;
        }
        keyed_ = state == RIG_PTT_ON;
        return true;
    }

    RIG* rig_;
    std::string name_;
    bool keyed_ = false;
};

std::unique_ptr<PushToTalk> openRig(rig_model_t model, const std::string& path, int baud,
                                    std::string name, std::string& error) {
    quietHamlib();
    RIG* rig = rig_init(model);
    if (!rig) {
        error = "Hamlib knows no rig model " + std::to_string(model);
        return nullptr;
    }
    const bool configured =
        setConf(rig, "rig_pathname", path, error) && setConf(rig, "ptt_type", "RIG", error) &&
        setConf(rig, "timeout", kTimeoutMs, error) && setConf(rig, "retry", kRetries, error) &&
        (baud <= 0 || setConf(rig, "serial_speed", std::to_string(baud), error));
    if (!configured) {
        rig_cleanup(rig);
        return nullptr;
    }
    if (const int code = openInCLocale(rig); code != RIG_OK) {
        error = "cannot open " + name + ": " + hamlibError(code);
        rig_cleanup(rig);
        return nullptr;
    }
    // The PTT state is read from the rig itself, never from Hamlib's memory of what was set.
    rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_PTT, 0);
    auto ptt = std::make_unique<HamlibPtt>(rig, std::move(name));
    if (!ptt->release(error)) return nullptr;
    return ptt;
}

}  // namespace

std::unique_ptr<PushToTalk> openHamlibRig(int model, const std::string& device, int baud,
                                          std::string& error) {
    return openRig(model, device, baud, "rig model " + std::to_string(model) + " on " + device,
                   error);
}

std::unique_ptr<PushToTalk> openRigServer(const std::string& host, int port, std::string& error) {
    const std::string address = host + ":" + std::to_string(port);
    auto rig = openRig(RIG_MODEL_NETRIGCTL, address, 0, "rigctld at " + address, error);
    if (rig) return rig;
    // rigctld can close a connection it has just accepted when another client leaves at that
    // moment (its file descriptor is closed twice): a second try a moment later gets through.
    std::this_thread::sleep_for(kReconnectPause);
    return openRig(RIG_MODEL_NETRIGCTL, address, 0, "rigctld at " + address, error);
}
