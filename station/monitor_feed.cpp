// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/monitor_feed.h"

#include "station/lock_controls.h"
#include "station/readout_format.h"
#include "station/station.h"

namespace {

// The oscillator the input is mixed with: the lock's own, or the operator's NCO.
double oscillatorHertz(const Station& station) {
    // With the lock on but no receiver made yet, the operator's NCO frequency still applies.
    // feedMonitorInput repeats this test for lockOscillator, so the two must change together.
    if (station.lock.enabled && station.lock.receiver) {
        return station.lock.receiver->oscillatorFrequency();
    }
    return station.state.ncoFrequency;
}

}  // namespace

void feedMonitorRxRows(Station& station, const uint8_t* bottomUpRows) {
    if (station.ports.monitor && bottomUpRows) {
        station.ports.monitor->showRxRows(RxScreenRows(bottomUpRows, kRxScreenBytes));
    }
}

void feedMonitorPicture(Station& station, const uint8_t* bottomUpRows) {
    if (station.ports.monitor && bottomUpRows) {
        station.ports.monitor->addReceivedPicture(RxScreenRows(bottomUpRows, kRxScreenBytes));
    }
}

void feedMonitorTxPicture(Station& station) {
    if (!station.ports.monitor) return;
    // TxScreenGrey gets only the first cell and a count, so the cells must be one unbroken block
    // of that many 16-bit values. Another element type or size stops the build here.
    static_assert(sizeof(station.txPicture.cells) == kTxScreenCells * sizeof(int16_t));
    station.ports.monitor->showTxPicture(
        TxScreenGrey(&station.txPicture.cells[0][0], kTxScreenCells));
}

void feedMonitorLock(Station& station, const LockIndicator& indicator) {
    MonitorPort* monitor = station.ports.monitor;
    if (!monitor) return;
    if (!station.lock.enabled) {
        monitor->showLock(LockShown::manual, kManualIndicatorText);
        return;
    }
    // Tested before the indicator is read, so a lack of sound is shown even when indicator.locked
    // is set.
    if (lockHearsNoSound(station)) {
        monitor->showLock(LockShown::searching, kNoSoundIndicatorText);
        return;
    }
    monitor->showLock(indicator.locked ? LockShown::locked : LockShown::searching,
                      lockIndicatorText(indicator));
}

void setMonitorOpen(Station& station, bool open) {
    // The port hears setOpen only on a change. The flag is stored even without a Monitor, and
    // feedMonitorInput reads it to decide whether to analyse.
    if (station.view.monitorOpen == open) return;
    station.view.monitorOpen = open;
    if (station.ports.monitor) station.ports.monitor->setOpen(open);
}

void feedMonitorInput(Station& station, const uint8_t* samples, size_t count) {
    MonitorPort* monitor = station.ports.monitor;
    if (!monitor || !station.view.monitorOpen) return;
    std::unique_ptr<InputAnalyser>& analyser = station.monitorFeed.analyser;
    // An analyser serves one input rate, so a new rate replaces it, along with whatever it had
    // gathered. The level hold is not reset with it.
    if (!analyser || analyser->inputRate() != station.state.inputRate) {
        analyser = std::make_unique<InputAnalyser>(station.state.inputRate);
    }
    TuningReport report;
    // Both operands are converted first, since a whole-number division would lose the fraction:
    // 400 samples at 8000 per second last 0.05 s.
    report.sliceSeconds =
        static_cast<double>(analyser->sliceSamples()) / static_cast<double>(analyser->inputRate());
    report.bandHertz = kTuningBandHertz;
    report.oscillatorHertz = oscillatorHertz(station);
    report.lockOscillator = station.lock.enabled && station.lock.receiver;
    report.spectrumFloorDb = kTuningFloorDb;
    report.meterFloorDb = kMeterFloorDb;
    LevelHold& hold = station.monitorFeed.levelHold;
    analyser->analyse(samples, count, [&](const float* bands, const InputLevel& level) {
        // The hold takes the slice before it is read below, so the levels stored with a slice
        // include that slice. It needs the slice's length, which is why sliceSeconds is set before
        // the analysis.
        hold.take(level, report.sliceSeconds);
        report.slices.push_back(TuningSlice{std::vector<float>(bands, bands + kTuningBands),
                                            hold.currentDb(), hold.heldDb(), hold.clipShown()});
    });
    // A buffer that completes no slice sends no report.
    if (!report.slices.empty()) monitor->showTuning(report);
}
