// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the line sync in a stretch of demodulated frequencies with no lock yet: the stretch is
// folded at every candidate line period within the clock range, and the period whose fold
// shows the deepest narrow dip (the 3-sample sync tone, lower than any picture tone) wins.
// Both halves of the stretch (or more parts, as asked) must put the dip in the same place.
#pragma once

#include <cstddef>
#include <optional>

#include "signal/signal_format.h"

struct SyncFound {
    // Receiver samples per sender line.
    double period = kLineSamples;
    // Index, within the stretch, of the centre of one sync tone.
    double syncCentre = 0;
    // How far the dip lies below its surroundings, in Hz.
    double depth = 0;
};

struct SyncSearchRange {
    // Clock differences searched, parts per million either way.
    double ppm = 2500;
    // Least dip depth taken for a sync, in Hz.
    double minimumDepth = 45;
    // Pieces of the stretch, each of which must show the dip where the whole does.
    int parts = 2;
};

// frequencies[0 .. count) in Hz; nullopt when no sync stands out.
std::optional<SyncFound> searchLineSync(const float* frequencies, size_t count,
                                        const SyncSearchRange& range = {});
