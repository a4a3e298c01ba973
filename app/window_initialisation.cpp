/*
 * Puts the station and its window back to the starting operating values, then opens the camera
 * preview and both sound streams. Each value goes into the state first, and its slider and
 * read-out are then drawn from there, so an assignment moved below its setUpSlider call would show
 * the old value.
 */
#include "app/window_initialisation.h"

#include "app/control_ids.h"
#include "app/readout_format.h"
#include "tx/video_source.h"

namespace {

// Sets a slider's range from its scroll table and its thumb to the field's value.
void setUpSlider(Station& station, int sliderId) {
    // The slider needs an entry in the scroll table, because step is dereferenced directly.
    const ScrollStep* step = findScrollStep(sliderId);
    WindowPort& window = *station.ports.window;
    window.setScrollRange(sliderId, step->rangeMin, step->rangeMax);
    window.setScrollPos(sliderId, scrollFieldOf(station.state, step->field));
}

}  // namespace

void showReadout(Station& station, int readoutId) {
    station.ports.window->setControlText(readoutId, readoutText(station.state, readoutId));
}

void initialiseWindow(Station& station) {
    StationState& state = station.state;
    WindowPort& window = *station.ports.window;
    state.captureCount = 0;
    // Writing all three lets a rerun clear an earlier 800 or 1500 choice.
    window.setCheck(kLowPass800OptionId, false);
    window.setCheck(kLowPass1200OptionId, true);
    window.setCheck(kLowPass1500OptionId, false);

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

    openCapturePreview(station);
    // Both opens use the format records as setUpAudioForEvent last wrote them, so changed rates
    // must be there by now.
    openOutputStream(station);
    openInputStream(station);
    // The earlier set, if any, gives way to the new one.
    station.brushSets = 1;
}
