// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the lock's figures back from a command's summary line:
// "...; locked in frame F, clock +P ppm, tuning +T Hz, SNR S dB; N of them through fades;
// framed by WHERE".
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct LockSummaryText {
    int frame = 0;
    int clockPpm = 0;
    int tuningHz = 0;
    int snrDb = 0;
    int throughFades = 0;
    std::string framedBy;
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
    const size_t fades = text.find("; ", text.find(" dB", at));
    if (fades == std::string::npos ||
        std::sscanf(text.c_str() + fades, "; %d of them through fades", &figures.throughFades) !=
            1) {
        return std::nullopt;
    }
    const std::string framed = "; framed by ";
    const size_t by = text.find(framed, fades);
    if (by == std::string::npos) return std::nullopt;
    const size_t lineEnd = text.find('\n', by);
    figures.framedBy = text.substr(by + framed.size(), lineEnd == std::string::npos
                                                           ? std::string::npos
                                                           : lineEnd - by - framed.size());
    return figures;
}
