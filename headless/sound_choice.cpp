#include "headless/sound_choice.h"

#include "adapters/loopback/loopback_backend.h"
#include "adapters/pulse/pulse_backend.h"

namespace {

// How long the automatic choice waits for a server before taking the cable.
constexpr std::chrono::milliseconds kProbeTimeout{1000};

}  // namespace

std::unique_ptr<SoundBackend> openSoundBackend(const SoundChoice& choice, std::string& notice,
                                               std::string& error) {
    notice.clear();
    if (choice.kind == AudioKind::loopback) return std::make_unique<LoopbackBackend>();
    PulseSettings settings;
    settings.inputDevice = choice.inputDevice;
    settings.outputDevice = choice.outputDevice;
    auto pulse = std::make_unique<PulseBackend>(settings);
    if (choice.kind == AudioKind::pulse && choice.serverMayBeAway) return pulse;
    bool answered =
        choice.kind == AudioKind::automatic ? pulse->connect(kProbeTimeout) : pulse->connect();
    if (answered) return pulse;
    if (choice.kind == AudioKind::pulse) {
        error = pulse->lastError() + " (--audio loopback uses the built-in loopback cable)";
        return nullptr;
    }
    notice = "No sound server answered; using the built-in loopback cable";
    return std::make_unique<LoopbackBackend>();
}
