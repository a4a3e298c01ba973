// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/control_tips.h"

#include <cstring>

#include "adapters/qt/control_ids.h"

namespace {

// Holds the help texts of the station window's controls and the shortcut texts of two menu
// commands. Tips are found by a control's name and shortcuts by a command's id, and both lookups
// return nullptr when there is no entry. A text that serves several controls is a constant of its
// own, so that a slider, its label and its read-out say the same; the others stand directly in the
// table. The strings are literals, so the pointers returned stay valid for the whole run and are
// not to be freed.
constexpr const char* kFrameLinesTip =
    "Frame length, a whole line (96 samples) a step, with the lock off: frames the picture "
    "vertically. Up shortens the frame, down lengthens it";
// Shared by the label and the read-out; the sliders that change the rate have tips of their own
// about the frame length.
constexpr const char* kFrameRateTip =
    "Frames per second: the sample rate over the frame length, which the two frame sliders "
    "beside the RX screen set";
// The step is a third of a sample, so three steps up shorten each line by one whole sample and
// move the read-out up by 3.
constexpr const char* kSlantTip =
    "Slant, with the lock off: straightens a skewed picture. Up shortens each line by a third of "
    "a sample and the read-out counts up, down lengthens it and the read-out counts down; 0 is "
    "where it starts";
// The range, start value and steps are written out as plain text here, so they have to be changed
// by hand if the bar's own numbers change. From 151 an Up arrow gives 150, and a click in the
// trough above the thumb 141.
constexpr const char* kBrightnessTip =
    "Brightness, 0 to 512 (151 at start): Up lowers the value and darkens the picture, down "
    "raises it and brightens it; the arrows step 1, a click in the trough 10";
// Runs the same way round as brightness: from 590, an Up arrow gives 589 and a click in the trough
// below the thumb 600.
constexpr const char* kContrastTip =
    "Contrast, 0 to 1024 (590 at start): Up lowers the value and flattens the picture, down "
    "raises it; the arrows step 1, a click in the trough 10";
// Here a step is in hertz: from 1700, a down arrow gives 1701 Hz and a click in the trough below
// the thumb 1710 Hz.
constexpr const char* kNcoTip =
    "The receiver's oscillator (NCO), 1000 to 3500 Hz (1700 at start), with the lock off: Up "
    "lowers the frequency, down raises it; the arrows step 1 Hz, a click in the trough 10 Hz";
// Belongs to the frame around the options; each option has a more specific tip in the table.
constexpr const char* kLowPassTip =
    "The low-pass filter the received picture is shown through: the narrower, the less noise "
    "and the softer the picture";

// The name is the key that controlTip searches by, so it must match the name the caller passes
// exactly, case included.
struct ControlTip {
    const char* name;
    const char* tip;
};

// The order of entries does not matter as long as names are unique; for a name entered twice the
// first would be found. A control that is renamed needs its entry renamed too, or it gets no tip.
constexpr ControlTip kTips[] = {
    {"rxScreenFrame", "The RX screen: the picture received, painted as it arrives"},
    {"txScreenFrame",
     "The TX screen: the picture sent, from the camera, a picture or video file, or the moving "
     "test picture (Video source)"},
    {"txPreview",
     "The TX screen: the picture sent, from the camera, a picture or video file, or the moving "
     "test picture (Video source)"},
    {"capturePictureButton",
     "Saves the RX picture as the next kora N.BMP (or .PNG, File menu) in the capture folder; "
     "the status line gives the file's path (Alt+C)"},
    {"frameFineSlider",
     "Frame length, one sample a step, with the lock off: stops the picture drifting sideways "
     "and places it. Left shortens the frame, right lengthens it; the arrows step 1 sample, a "
     "click in the trough 5"},
    {"frameLineSlider", kFrameLinesTip},
    {"frameRateLabel", kFrameRateTip},
    {"frameRateReadout", kFrameRateTip},
    {"slantSlider", kSlantTip},
    {"slantLabel", kSlantTip},
    {"slantReadout", kSlantTip},
    {"brightnessSlider", kBrightnessTip},
    {"brightnessLabel", kBrightnessTip},
    {"brightnessReadout", kBrightnessTip},
    {"contrastSlider", kContrastTip},
    {"contrastLabel", kContrastTip},
    {"contrastReadout", kContrastTip},
    {"ncoSlider", kNcoTip},
    {"ncoLabel", kNcoTip},
    {"ncoReadout", kNcoTip},
    {"transmitButton", "Transmits the TX screen's picture and stops receiving (Alt+T)"},
    {"receiveButton", "Receives into the RX screen and stops transmitting (Alt+R)"},
    {"txRxButton",
     "Transmits and receives at once; with the output wired to the input (or the loopback "
     "cable) the RX screen shows your own picture"},
    {"lowPassFrame", kLowPassTip},
    {"lowPass800Option", "800 Hz low-pass: the least noise, the softest picture, for weak signals"},
    {"lowPass1200Option", "1200 Hz low-pass: between the two, for most signals"},
    {"lowPass1500Option", "1500 Hz low-pass: the sharpest picture, for strong signals"},
    {"lowPassAutoOption",
     "With the lock on, the filter follows the signal-to-noise ratio: the narrowest in heavy "
     "noise, the full band on a strong signal"},
    {"videoSourceButton",
     "Chooses what is sent: a camera, a picture or video file, or the moving test picture "
     "(Alt+S)"},
    {"videoFormatButton", "The camera's picture size and frame rate (Alt+F)"},
    {"adjustOutputButton",
     "Opens the sound-level program (pavucontrol or another) on the playback device (Alt+O)"},
    {"lockCheck",
     "The lock finds the line sync by itself: it frames, straightens and tunes the picture. "
     "Off, the sliders set the frame, slant and oscillator by hand (Alt+L)"},
    {"lockIndicator",
     "The lock's state: Manual, Searching, or Locked with the clock offset (ppm), the mistuning "
     "(Hz; \"narrow band\" where the receiver's filter is too narrow to read it, and none is "
     "taken) and the signal-to-noise ratio (dB)"},
    {"rollUpButton", "Moves the locked picture up by one line (Alt+U)"},
    {"rollDownButton", "Moves the locked picture down by one line (Alt+D)"},
    {"averageCheck",
     "Averages each line of the locked picture over 4 frames, against noise (Alt+V)"},
    {"useCableButton",
     "The sound cannot be opened: use the built-in loopback cable, which feeds the station's "
     "output back to its input, until other devices are chosen (Input > Sound devices)"},
};

}  // namespace

// Gives the key text for a menu command. Commands without a case here get nullptr, so a caller has
// to test the result before making a string of it.
const char* menuShortcut(int id) {
    switch (id) {
        case kExitCommandId:
            return "Ctrl+Q";
        case kHelpCommandId:
            return "F1";
        default:
            return nullptr;
    }
}

// Walks the table from the start, which is short enough to need no index. The name must not be
// null, because strcmp reads it at once.
const char* controlTip(const char* name) {
    for (const ControlTip& entry : kTips) {
        // Compares the characters and not the pointers, so a name built at run time finds its
        // entry as well as a literal does.
        if (std::strcmp(entry.name, name) == 0) return entry.tip;
    }
    return nullptr;
}
