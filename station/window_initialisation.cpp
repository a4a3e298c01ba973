// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/window_initialisation.h"

#include "station/lock_controls.h"
#include "station/readouts.h"
#include "station/tx_screen.h"

namespace {

// Sets a slider's range from its scroll table and its thumb to the field's value.
void setUpSlider(Station& station, Setting setting) {
    const ScrollStep& step = scrollStepOf(setting);
    station.view.bar(setting) = {step.rangeMin, step.rangeMax,
                                 scrollFieldOf(station.state, step.field)};
}

}  // namespace

void initialiseWindow(Station& station) {
    StationState& state = station.state;
    state.captureCount = 0;

    state.frameLength = kInitialFrameLength;
    setUpSlider(station, Setting::frameLines);
    showReadout(station, Readout::frameRate);
    setUpSlider(station, Setting::frameSamples);
    showReadout(station, Readout::frameRate);

    state.brightness = kInitialBrightness;
    setUpSlider(station, Setting::brightness);
    showReadout(station, Readout::brightness);

    state.lineCount = kInitialLineCount;
    state.slant = kInitialSlant;
    setUpSlider(station, Setting::slant);
    showReadout(station, Readout::slant);

    state.contrast = kInitialContrast;
    setUpSlider(station, Setting::contrast);
    showReadout(station, Readout::contrast);

    state.ncoFrequency = kInitialNcoFrequency;
    setUpSlider(station, Setting::ncoFrequency);
    showReadout(station, Readout::ncoFrequency);

    // The lock and its choices outlive a rate change; the controls show the mode in use.
    showLockMode(station);

    openCapturePreview(station);
    openOutputStream(station);
    openInputStream(station);
}
