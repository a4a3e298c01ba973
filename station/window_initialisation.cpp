#include "station/window_initialisation.h"

#include "station/control_ids.h"
#include "station/lock_controls.h"
#include "station/readout_format.h"
#include "station/tx_screen.h"

namespace {

// Sets a slider's range from its scroll table and its thumb to the field's value.
void setUpSlider(Station& station, Setting setting) {
    const ScrollStep& step = scrollStepOf(setting);
    WindowPort& window = *station.ports.window;
    window.setScrollRange(step.barId, step.rangeMin, step.rangeMax);
    window.setScrollPos(step.barId, scrollFieldOf(station.state, step.field));
}

}  // namespace

void showReadout(Station& station, int readoutId) {
    const std::string text = readoutId == kFrameRateReadoutId
                                 ? frameRateText(station)
                                 : readoutText(station.state, readoutId);
    station.ports.window->setControlText(readoutId, text);
}

void initialiseWindow(Station& station) {
    StationState& state = station.state;
    state.captureCount = 0;

    state.frameLength = kInitialFrameLength;
    setUpSlider(station, Setting::frameLines);
    showReadout(station, kFrameRateReadoutId);
    setUpSlider(station, Setting::frameSamples);
    showReadout(station, kFrameRateReadoutId);

    state.brightness = kInitialBrightness;
    setUpSlider(station, Setting::brightness);
    showReadout(station, kBrightnessReadoutId);

    state.lineCount = kInitialLineCount;
    state.slant = kInitialSlant;
    setUpSlider(station, Setting::slant);
    showReadout(station, kSlantReadoutId);

    state.contrast = kInitialContrast;
    setUpSlider(station, Setting::contrast);
    showReadout(station, kContrastReadoutId);

    state.ncoFrequency = kInitialNcoFrequency;
    setUpSlider(station, Setting::ncoFrequency);
    showReadout(station, kNcoReadoutId);

    // The lock and its choices outlive a rate change; the controls show the mode in use.
    showLockMode(station);

    openCapturePreview(station);
    openOutputStream(station);
    openInputStream(station);
}
