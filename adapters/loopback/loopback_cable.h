// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in loopback cable: what output streams play reaches every input stream on the
// same cable, as a sound card with its output wired to its input would deliver it. The
// output's left samples s (signed 16-bit, summed over the playing outputs) arrive as the
// unsigned 8-bit sample (s >> 8) + 128; while nothing plays the cable carries silence, 128.
//
// One clock runs the cable at its rate: in real time on its own thread (10 ms ticks, the
// samples due counted from a steady clock so it never drifts), or by hand through advance()
// for tests. The rate is set by the first stream opened; streams at another rate are refused
// while any stream is open. Streams post their notifications from the clock's thread (or the
// caller of advance()); a stream leaves the cable when destroyed, under the cable's lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ports/sound.h"

class LoopbackCable : public std::enable_shared_from_this<LoopbackCable> {
  public:
    enum class Pacing { realTime, manual };

    static std::shared_ptr<LoopbackCable> create(Pacing pacing = Pacing::realTime);
    ~LoopbackCable();
    LoopbackCable(const LoopbackCable&) = delete;
    LoopbackCable& operator=(const LoopbackCable&) = delete;

    // nullptr with error set for a rate of 0 or a rate other than the open streams'.
    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events, std::string& error);
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events, std::string& error);

    // Runs samples through the cable at once (manual pacing).
    void advance(uint64_t samples);
    // Samples run since the cable was made.
    uint64_t samplesRun() const;
    // The rate of the open streams; 0 while none is open.
    uint32_t rate() const;

    struct Port;

  private:
    explicit LoopbackCable(Pacing pacing);
    std::unique_ptr<SoundStream> open(bool input, uint32_t rate, EventSink& events,
                                      std::string& error);
    bool attach(const std::shared_ptr<Port>& port, uint32_t rate, std::string& error);
    void runClock();
    void runSamples(uint64_t samples);

    friend class LoopbackStream;

    const Pacing pacing_;
    mutable std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    uint32_t rate_ = 0;
    uint64_t samplesRun_ = 0;
    // The clock restarts its count whenever a stream joins an idle cable.
    bool restartClock_ = true;
    std::vector<std::shared_ptr<Port>> ports_;
    std::vector<int32_t> mixed_;
    std::vector<uint8_t> scratch_;
    std::thread clock_;
};
