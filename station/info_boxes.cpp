// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/info_boxes.h"

namespace {

constexpr const char* kHelpLines[] = {
    "1. Tune the radio as for SSTV: the signal lies between 1200 Hz (sync), 1500 Hz (black) and "
    "2010 Hz (white)",
    "2. LOCK (on at start) finds the line sync by itself: it frames, straightens and tunes the "
    "picture. The indicator beside it says Searching, or Locked with the clock offset (ppm), the "
    "mistuning (Hz) and the signal-to-noise ratio (dB). Roll up and Roll down move the locked "
    "picture by a line; Average smooths a noisy picture over 4 frames",
    "3. With the lock off, adjust horizontal frame drift and position by the horizontal slider "
    "under the RX picture (use its arrows or the arrow keys for fine steps rather than dragging "
    "the thumb) and frame the picture vertically using the vertical slider",
    "4. SLANT ADJUST straightens a skewed picture; NCO ADJUST moves the local oscillator (used to "
    "improve resolution). Both work with the lock off",
    "5. CAPTURE PICTURE saves the RX picture as the next free kora N.BMP in the capture folder "
    "(kora in your Pictures folder until you choose another in the File menu, where PNG can be "
    "chosen too); the status line gives the file's full path",
    "6. TX+RX transmits and receives at the same time. To see your own picture, connect the "
    "output to the input: with a cable, by recording the output's monitor, or with the built-in "
    "loopback cable (start kora with --audio loopback)",
    "7. ADJUST INPUT (Input menu) and ADJUST OUTPUT open the sound-level program on the recording "
    "and the playback devices. Adjust as for SSTV ie. neither too high nor too low",
    "8. Set low pass filter to suit band conditions - 1500Hz for strong signals; with the lock "
    "on, Auto chooses from the signal-to-noise ratio",
    "9. Keyboard: Alt and the underlined letter presses a button or option (Alt+T Transmit, "
    "Alt+R Receive, Alt+L Lock, Alt+C Capture picture); Tab moves between the controls, and the "
    "arrow and Page keys step the slider that has the focus",
};

}  // namespace

std::string helpText() {
    std::string text;
    for (const char* line : kHelpLines) {
        text += line;
        text += "\r\n";
    }
    return text + " ";
}

std::string aboutText() {
    return "Narrow Bandwidth Monochrome TV transmitter/viewer, FM subcarrier\r\n\r\n"
           "kora " KORA_VERSION;
}
