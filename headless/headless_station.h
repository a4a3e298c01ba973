// SPDX-License-Identifier: GPL-3.0-or-later
// The headless station: the station's own dispatcher and stream sequences with a window that
// has no screen, run from the command line. Receiving writes every frame's picture to a
// numbered file: each frame the lock completes, or with the lock off each buffer's picture;
// transmitting sends a picture file's picture from the TX screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adapters/gst/video_source_choice.h"
#include "adapters/ptt/ptt_choice.h"
#include "files/frame_files.h"
#include "files/picture_fit.h"
#include "headless/receive_run.h"
#include "headless/sound_choice.h"
#include "ports/identification.h"
#include "ports/window.h"
#include "signal/signal_format.h"

enum class HeadlessMode { receive, transmit, transceive };

struct HeadlessRun {
    std::string commandName;  // for messages, e.g. "receive"
    HeadlessMode mode = HeadlessMode::receive;
    int32_t rate = kLowRate;
    // Receiving: frames written before the run ends. Transmitting: synthesised frames played.
    // 0 runs until Ctrl-C.
    int64_t frames = 0;
    SoundChoice sound;
    // Transmitting: the radio keyed around the sound, and when.
    PttChoice ptt;
    KeyingTimes keying;
    // A lost stream is opened again after a pause, as the window does, instead of ending the
    // run; the server need not answer at the start either.
    bool keepGoing = false;
    // No progress line on the terminal, and when receiving no line on standard output for
    // each picture written.
    bool quiet = false;
    std::string outputFolder;
    // The pictures received: into outputFolder, after those it keeps.
    PictureSeries pictures;
    // Receiving: the input recorded into this sound file as it arrives; empty for none.
    std::string recordingPath;
    BottomUpImage picture;
    // Several pictures sent in turn, each for framesEach frames, the first in picture; looped
    // when the run has no number of frames.
    std::vector<BottomUpImage> queue;
    int64_t framesEach = 1;
    // A camera, the test picture or a video: its newest frame replaces picture before every
    // frame's picture is taken.
    std::optional<VideoSourceChoice> liveSource;
    // How a picture or frame of another shape becomes the picture sent.
    PictureFit fit = PictureFit::pad;
    // Transmitting a number of frames: stereo frames at rate played after the last of them
    // (transceiving: after the last frame received is written) before the radio is released,
    // the station's identification named identificationText; empty for none.
    std::vector<int16_t> identification;
    std::string identificationText;
    // The callsign and caption drawn into every picture sent.
    Identification identity;
    // The receive settings: the lock's choices, or the manual chain's values (frameLength,
    // slant, brightness, contrast, ncoFrequency, lowPassCutoff, lineCount) applied over the
    // window initialisation's, and the samples to skip.
    ReceiveSettings settings;
};

// Runs the station until the frames are done, Ctrl-C, or the sound is lost (unless it keeps
// going); returns the exit status (kExitSoundLost when a stream the run needs failed or could
// not be opened, or when the radio could not be keyed, failed or ran past its maximum transmit
// time).
int runHeadlessStation(const HeadlessRun& run);
