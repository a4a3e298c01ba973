// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/sound_choice.h"

#include "headless/sound_backends.h"

// Turns a choice of sound layer into an open backend through the table of soundBackends(). A
// definite kind is opened by its own entry, and if that fails nothing else is tried. The automatic
// kind probes the entries in order and keeps the first that opens, with a notice only when that is
// the loopback cable. The caller's opened is written only on success.
std::unique_ptr<SoundBackend> openSoundBackend(const SoundChoice& choice, std::string& notice,
                                               std::string& error, AudioKind* opened) {
    notice.clear();
    if (choice.kind != AudioKind::automatic) {
        std::unique_ptr<SoundBackend> backend =
            soundBackendOf(choice.kind).open(choice, false, error);
        if (!backend && choice.kind == AudioKind::pulse) {
            error += " (--audio loopback uses the built-in loopback cable)";
        }
        if (backend && opened) *opened = choice.kind;
        return backend;
    }
    // The first backend that answers, in the order of the list; the cable always does.
    for (const SoundBackendEntry& entry : soundBackends()) {
        // Each probe's reason is dropped with this string, so error stays untouched when a later
        // backend opens.
        std::string unanswered;
        std::unique_ptr<SoundBackend> backend = entry.open(choice, true, unanswered);
        if (!backend) continue;
        if (entry.kind == AudioKind::loopback) {
            notice = "No sound server answered; using the built-in loopback cable";
        }
        if (opened) *opened = entry.kind;
        return backend;
    }
    error = "no sound backend answered";
    return nullptr;
}
