// SPDX-License-Identifier: GPL-3.0-or-later
// Every received picture kept: a locked, complete picture is saved into the capture folder as
// PNG when the lock first holds a transmission, and again whenever the picture has changed
// clearly from the last one saved, at most once per interval of received signal, so that a
// still picture is saved once and a moving one does not fill the disk. A picture is complete
// when the lock held it from its first line to its last without fading. Files are named after
// the UTC time they are saved at, kora-2026-12-25T23-55-01Z.png, with -2, -3, ... after the
// time when that name is taken; no file is ever replaced. The interval is counted in received
// samples, so a recording played faster than real time keeps the pictures it would live.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ports/station_command.h"
#include "rx/lock/line_lock.h"

struct Station;

struct AutoSaveChoices {
    bool on = false;
    // The shortest time of received signal between two pictures saved; 0 for none.
    int32_t intervalSeconds = kDefaultAutoSaveSeconds;
};

struct AutoSave {
    AutoSaveChoices choices;
    // Seconds since 1970 in UTC, for the names; the system clock when empty.
    std::function<int64_t()> utcSeconds;
    // The samples the lock has taken, over every input stream.
    int64_t samplesTaken = 0;
    // The last picture saved (empty before the first) and samplesTaken when it was.
    std::vector<uint8_t> lastSaved;
    int64_t lastSavedAt = 0;
    // The lock's count of locks and of frames through fades at the frame before; -1 at none.
    int64_t locksBefore = -1;
    int64_t fadesBefore = -1;
};

// Whether the lock held this whole frame: locked now, with neither a new lock nor a fade since
// the frame before it. Notes the status for the next frame.
bool frameComplete(AutoSave& save, const LockStatus& status);

// Two pictures in the RX screen's layout (120 rows of 288 bytes) differ clearly: the grey of
// some block of 8 x 8 pixels has moved by more than noise moves it, or the picture as a whole
// has.
bool picturesDifferClearly(const uint8_t* a, const uint8_t* b);

enum class AutoSaveVerdict { save, off, incomplete, unchanged, tooSoon };

// What to do with a complete (or not) frame now, at the station's input rate.
AutoSaveVerdict judgeForAutoSave(const AutoSave& save, const uint8_t* rows, bool complete,
                                 int32_t rate);

// "kora-2026-12-25T23-55-01Z.png"; taken > 0 adds "-2" for 1, "-3" for 2 ...
std::string autoSaveFileName(int64_t utcSeconds, int taken = 0);

// The lock took count more samples.
void countAutoSaveSamples(Station& station, size_t count);
// A whole frame of the lock: saved when the verdict says so. True when a file was written.
bool autoSaveFrame(Station& station, const uint8_t* rows);

// The choices as the view shows them.
void showAutoSaveChoices(Station& station);
