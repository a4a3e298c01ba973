// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/readouts.h"

namespace {

// Returns a reference so that showReadout can assign straight into the view. The NCO case leaves
// the switch for the last return, so every path yields a field.
std::string& readoutField(Readouts& readouts, Readout readout) {
    switch (readout) {
        case Readout::frameRate:
            return readouts.frameRate;
        case Readout::slant:
            return readouts.slant;
        case Readout::brightness:
            return readouts.brightness;
        case Readout::contrast:
            return readouts.contrast;
        case Readout::ncoFrequency:
            break;
    }
    return readouts.ncoFrequency;
}

}  // namespace

void showReadout(Station& station, Readout readout) {
    // Only the frame rate depends on the lock; readoutText alone would give the manual chain's
    // value for it.
    readoutField(station.view.readouts, readout) =
        readout == Readout::frameRate ? frameRateText(station, lockIndicator(station.lock))
                                      : readoutText(station.state, readout);
}

std::string frameRateText(const Station& station, const LockIndicator& indicator) {
    // lockIndicator does not look at lock.enabled, so a receiver left from before could still
    // count as locked; hence both tests.
    if (station.lock.enabled && indicator.locked) return fittedReadout(indicator.frameRate);
    return fittedReadout(frameRateReadout(station.state));
}
