// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/sound_backends.h"

#include "adapters/loopback/loopback_backend.h"
#include "adapters/pulse/pulse_backend.h"

namespace {

// How long the automatic choice waits for a server before taking the next backend.
constexpr std::chrono::milliseconds kProbeTimeout{1000};

// Gives the backend, or nullptr with the server's reason in error; error is left alone on success.
std::unique_ptr<SoundBackend> openPulse(const SoundChoice& choice, bool probing,
                                        std::string& error) {
    PulseSettings settings;
    settings.inputDevice = choice.inputDevice;
    settings.outputDevice = choice.outputDevice;
    auto pulse = std::make_unique<PulseBackend>(settings);
    // Handed out without connecting. Probing ignores serverMayBeAway, because the automatic choice
    // needs a real answer before it settles on this backend.
    if (!probing && choice.serverMayBeAway) return pulse;
    if (probing ? pulse->connect(kProbeTimeout) : pulse->connect()) return pulse;
    error = pulse->lastError();
    return nullptr;
}

// Cannot refuse, whatever the choice, so error is never set.
std::unique_ptr<SoundBackend> openLoopback(const SoundChoice&, bool, std::string&) {
    return std::make_unique<LoopbackBackend>();
}

// The order matters: the automatic choice tries the entries from the top, and one placed after the
// loopback would never be reached. The first entry is also what soundBackendOf() falls back to.
const SoundBackendEntry kBackends[] = {
    {AudioKind::pulse, "pulse", "Sound server devices", "the PulseAudio sound server", true,
     &openPulse},
    {AudioKind::loopback, "loopback",
     "Built-in loopback cable (the output is fed back to the input)", "the built-in loopback cable",
     false, &openLoopback},
};

}  // namespace

// The span views a static table, so entries taken from it stay valid for the whole run.
std::span<const SoundBackendEntry> soundBackends() {
    return kBackends;
}

// The match is exact, upper and lower case included.
const SoundBackendEntry* soundBackendNamed(const std::string& name) {
    for (const SoundBackendEntry& entry : kBackends) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

const SoundBackendEntry& soundBackendOf(AudioKind kind) {
    for (const SoundBackendEntry& entry : kBackends) {
        if (entry.kind == kind) return entry;
    }
    // Reached by a kind without an entry, such as automatic.
    return kBackends[0];
}

std::string soundBackendNames(const std::string& separator, const std::string& last) {
    std::string names;
    const size_t count = std::size(kBackends);
    for (size_t i = 0; i < count; ++i) {
        // With two entries the only joint is also the last one, so separator goes unused: a last
        // of " or " gives "pulse or loopback".
        if (i > 0) names += i + 1 == count ? last : separator;
        names += kBackends[i].name;
    }
    return names;
}
