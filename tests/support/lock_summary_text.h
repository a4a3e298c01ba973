// Reading the lock's figures back from a command's summary line:
// "...; locked in frame F, clock +P ppm, tuning +T Hz, SNR S dB".
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct LockSummaryText {
    int frame = 0;
    int clockPpm = 0;
    int tuningHz = 0;
    int snrDb = 0;
};

// The figures of the first summary in text; nullopt when it has none in that form.
inline std::optional<LockSummaryText> readLockSummary(const std::string& text) {
    const std::string marker = "; locked in frame ";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return std::nullopt;
    LockSummaryText figures;
    char end = 0;
    const int read =
        std::sscanf(text.c_str() + at + marker.size(), "%d, clock %d ppm, tuning %d Hz, SNR %d d%c",
                    &figures.frame, &figures.clockPpm, &figures.tuningHz, &figures.snrDb, &end);
    if (read != 5 || end != 'B') return std::nullopt;
    return figures;
}
