// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/lock_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// The sign is printed for positive offsets too, so a rounded 3.4 reads "+3 Hz". Both summary lines
// take their tuning from here and so word a narrow band alike.
std::string tuningText(const LockStatus& status) {
    if (status.narrowBand) return "narrow band, tuning not read";
    char text[32];
    std::snprintf(text, sizeof text, "tuning %+ld Hz", std::lround(status.tuningOffsetHz));
    return text;
}

}  // namespace

// Goes by whether a lock was ever reached, not by the present state, so it still gives figures
// after the lock is gone. The frame number is rounded up: with 1000 samples to a frame, sample
// 1000 gives 1999 / 1000 = frame 1 and sample 1001 gives frame 2. Sample 0 would give 0 and is
// raised to 1.
std::string lockSummary(const LineLockReceiver* receiver, int32_t frameLength) {
    // The null test must come first, as the next one reads the receiver; the frame length is a
    // divisor below.
    if (!receiver || receiver->status().firstLockSample < 0 || frameLength <= 0) {
        return "; no lock";
    }
    const LockStatus& status = receiver->status();
    // firstLockSample counts the samples received when the lock was reached: the last of
    // them lies in the frame named.
    const int64_t frame =
        std::max<int64_t>(1, (status.firstLockSample + frameLength - 1) / frameLength);
    const char* framing = status.framing == Framing::mark    ? "the signal's frame mark"
                          : status.framing == Framing::start ? "the start of the signal"
                                                             : "no mark yet";
    char text[240];
    // The string from tuningText() is a temporary that lives until this call ends, so its c_str()
    // holds for the formatting.
    std::snprintf(text, sizeof text,
                  "; locked in frame %lld, clock %+ld ppm, %s, SNR %ld dB; %lld of them through "
                  "fades; framed by %s",
                  static_cast<long long>(frame), std::lround(status.clockOffsetPpm),
                  tuningText(status).c_str(), std::lround(status.snrDb),
                  static_cast<long long>(status.framesDuringFades), framing);
    return text;
}

// Unlike lockSummary(), this goes by the lock's state at the moment of the call.
std::string pictureLine(int64_t utcSeconds, const std::string& path,
                        const LineLockReceiver* receiver) {
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm utc{};
    // The time is broken down as UTC, which the literal Z in the format below promises.
    gmtime_r(&seconds, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(time) + " " + path;
    if (!receiver) return line + ", lock off";
    const LockStatus& status = receiver->status();
    // Leaves before the figures; of the states that remain, whatever is not holding is printed as
    // locked.
    if (status.state == LockState::searching) return line + ", searching";
    char figures[128];
    std::snprintf(figures, sizeof figures, ", %s, clock %+ld ppm, %s, SNR %ld dB",
                  status.state == LockState::holding ? "holding" : "locked",
                  std::lround(status.clockOffsetPpm), tuningText(status).c_str(),
                  std::lround(status.snrDb));
    return line + figures;
}
