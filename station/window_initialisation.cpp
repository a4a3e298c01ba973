#include "station/window_initialisation.h"

#include "station/control_ids.h"
#include "station/lock_controls.h"
#include "station/readout_format.h"
#include "station/tx_screen.h"

namespace {

// Sets a slider's range from its scroll table and its thumb to the field's value.
void setUpSlider(Station& station, int sliderId) {
    const ScrollStep* step = findScrollStep(sliderId);
    WindowPort& window = *station.ports.window;
    window.setScrollRange(sliderId, step->rangeMin, step->rangeMax);
    window.setScrollPos(sliderId, scrollFieldOf(station.state, step->field));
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
    setUpSlider(station, kFrameLineSliderId);
    showReadout(station, kFrameRateReadoutId);
    setUpSlider(station, kFrameFineSliderId);
    showReadout(station, kFrameRateReadoutId);

    state.brightness = kInitialBrightness;
    setUpSlider(station, kBrightnessSliderId);
    showReadout(station, kBrightnessReadoutId);

    state.lineCount = kInitialLineCount;
    state.slant = kInitialSlant;
    setUpSlider(station, kSlantSliderId);
    showReadout(station, kSlantReadoutId);

    state.contrast = kInitialContrast;
    setUpSlider(station, kContrastSliderId);
    showReadout(station, kContrastReadoutId);

    state.ncoFrequency = kInitialNcoFrequency;
    setUpSlider(station, kNcoSliderId);
    showReadout(station, kNcoReadoutId);

    // The lock and its choices outlive a rate change; the controls show the mode in use.
    showLockMode(station);

    openCapturePreview(station);
    openOutputStream(station);
    openInputStream(station);
}
