// SPDX-License-Identifier: GPL-3.0-or-later
// What the station shows in the Monitor, the large view beside the station window: the received
// picture each time the RX screen is painted, each whole received picture, the picture sent,
// the lock's state, and the tuning aids' analysis of the input. The Qt Monitor implements it; a
// station without a Monitor has none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ports/window.h"

// The picture being sent: 120 rows of 93 grey levels, the top row first.
inline constexpr size_t kTxScreenCells = 93 * 120;
using TxScreenGrey = std::span<const int16_t, kTxScreenCells>;

// One slice of the input, a fifteenth of a second: the levels of the spectrum's bands from
// 0 Hz up in dB against full scale; the input's peak level in the slice and the highest
// recent one held, in dB against full scale down to meterFloorDb; and whether the clipping
// mark is lit (the input clipped in this slice or shortly before).
struct TuningSlice {
    std::vector<float> bandLevelsDb;
    double levelDb = 0;
    double heldLevelDb = 0;
    bool clipMark = false;
};

// The slices the input completed since the last report, oldest first, to be shown one after
// the other sliceSeconds apart (one when the input arrives live, a buffer's worth when it
// comes a buffer at a time); and where the receiver's oscillator stands, and whether it is the
// lock's own mixer rather than the operator's NCO.
struct TuningReport {
    double sliceSeconds = 0;
    double bandHertz = 0;
    double oscillatorHertz = 0;
    bool lockOscillator = false;
    double spectrumFloorDb = 0;
    double meterFloorDb = 0;
    std::vector<TuningSlice> slices;
};

enum class LockShown { manual, searching, locked };

class MonitorPort {
  public:
    virtual ~MonitorPort() = default;
    // 120 rows of 288 bytes (96 pixels blue, green, red), bottom row first, as the RX screen
    // shows them.
    virtual void showRxRows(RxScreenRows rows) = 0;
    // A whole received picture in the same layout, for the picture strip.
    virtual void addReceivedPicture(RxScreenRows rows) = 0;
    // The picture sent with the frame now going out: rows x columns grey levels 0..255, the
    // top row first.
    virtual void showTxPicture(TxScreenGrey grey) = 0;
    // A picture was saved into the capture folder, at this path.
    virtual void pictureSaved(const std::string& path) { (void)path; }
    // The folder captures are saved in, an absolute path; told when it is chosen.
    virtual void showCaptureFolder(const std::string& folder) { (void)folder; }
    // The lock's state and the text of the station window's indicator.
    virtual void showLock(LockShown state, const std::string& text) = 0;
    // Opens or closes the Monitor, as the station's view says; the station analyses its input
    // only while it is open.
    virtual void setOpen(bool open) = 0;
    virtual void showTuning(const TuningReport& report) = 0;
};
