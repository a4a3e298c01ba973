// The help texts of the kora commands.
#pragma once

// The frame rates follow from the 5760 sample frames: 8000 / 5760 is 1.39, shown as 1.4, and 11025
// / 5760 is 1.91, shown as 1.9. With two channels of two bytes, one frame takes 5760 * 4 = 23040
// bytes of sound data. The line breaks are part of the literals, so a new line of text needs its
// own \n.
inline constexpr const char* kEncodeUsage =
    "usage: kora encode IMAGE -o OUT.wav [--rate 8000|11025] [--frames N]\n"
    "\n"
    "Synthesises the transmitted signal for a picture into a WAV file (16-bit PCM, 2 channels,\n"
    "the picture on the left channel, the right channel silent): N identical frames of 5760\n"
    "sample frames each, exactly what the station sends for that picture.\n"
    "\n"
    "  IMAGE          any picture Qt reads (PNG, JPEG, BMP, PPM, ...); 93 x 120 is used pixel\n"
    "                 for pixel, any other size is first scaled smoothly to 93 x 120\n"
    "  -o OUT.wav     the sound file to write\n"
    "  --rate R       sample rate, 8000 (default, 1.4 frames/s) or 11025 (1.9 frames/s)\n"
    "  --frames N     number of frames, default 1\n";

// The ranges and defaults are plain text that nothing ties to the code checking them, so a change
// there has to be repeated here. The receive text refers to this one for its settings, which makes
// this the place where they are explained. A slant of 863 thirds is a line pitch of 287 2/3
// samples. There is no rate option, as the sound file brings its own rate, and the first channel
// is the one that kora encode puts the picture on.
inline constexpr const char* kDecodeUsage =
    "usage: kora decode SOUND -o DIR [--frame-length N] [--slant S] [--brightness B]\n"
    "                   [--contrast C] [--nco F] [--lowpass 800|1200|1500] [--offset SAMPLES]\n"
    "\n"
    "Receives the pictures in a recorded sound file (8000 or 11025 samples per second, first\n"
    "channel used) as the station would, and writes each frame's picture as\n"
    "DIR/frame-00001.bmp, frame-00002.bmp, ... (96 x 120, 24-bit BMP).\n"
    "\n"
    "  -o DIR             an existing folder for the pictures\n"
    "  --frame-length N   samples per frame, 1..44800 (default 5760)\n"
    "  --slant S          line pitch in thirds of a sample, 0..3999 (default 863)\n"
    "  --brightness B     grey-level offset (default 151)\n"
    "  --contrast C       grey-level gain (default 590)\n"
    "  --nco F            local oscillator in Hz, 1..20000 (default 1700)\n"
    "  --lowpass F        low-pass filter, 800, 1200 (default) or 1500 Hz\n"
    "  --offset SAMPLES   samples to skip before the first frame (default 0)\n";

// Without --frames the run has no end of its own, unlike kora transmit, which stops after one
// frame by default. The last entry sends the reader to kora decode for six settings, so those must
// stay described there; --offset is not among them. Status 3 has the same meaning in the transmit
// and devices texts and in the general help.
inline constexpr const char* kReceiveUsage =
    "usage: kora receive -o DIR [--frames N] [--rate 8000|11025] [--input-device NAME]\n"
    "                    [--audio pulse|loopback] [--frame-length N] [--slant S]\n"
    "                    [--brightness B] [--contrast C] [--nco F] [--lowpass 800|1200|1500]\n"
    "\n"
    "Runs the station without a window in receive mode and writes each received frame's\n"
    "picture as DIR/frame-00001.bmp, frame-00002.bmp, ... (96 x 120, 24-bit BMP). Stops after\n"
    "N frames or on Ctrl-C, then prints how many frames were written and how many input\n"
    "buffers were lost. Exits with status 3 when the sound input fails or goes away.\n"
    "\n"
    "  -o DIR              an existing folder for the pictures\n"
    "  --frames N          stop after N pictures (default: run until Ctrl-C)\n"
    "  --rate R            sample rate, 8000 (default) or 11025\n"
    "  --input-device NAME PulseAudio source to record (kora devices lists them; a sink's\n"
    "                      .monitor records what that sink plays); default: the default source\n"
    "  --audio KIND        pulse, or loopback for the built-in loopback cable; default: the\n"
    "                      sound server, or the cable when no server answers\n"
    "  --frame-length ... --lowpass   the receive settings, as for kora decode\n";

// The 5 seconds repeat kFirstFrameTimeout and the default of 1 repeats the frame count set in
// runTransmit, so they have to change together. The two silent frames come on top of N: --frames
// 10 plays 12 frames, which at 5760 samples each and 8000 samples per second last 8.64 seconds.
// The bar between --frames and --loop is meant strictly, since runTransmit refuses both together.
inline constexpr const char* kTransmitUsage =
    "usage: kora transmit IMAGE|--source SOURCE [--frames N | --loop] [--rate 8000|11025]\n"
    "                     [--output-device NAME] [--audio pulse|loopback]\n"
    "\n"
    "Runs the station without a window and transmits the picture: two frames of silence, then\n"
    "one frame synthesised from the picture for every buffer played. Ends after N frames have\n"
    "been sent, or with --loop on Ctrl-C, and prints how many output buffers ran dry. Exits\n"
    "with status 3 when the sound output fails or goes away, and with status 1 when the\n"
    "--source does not start or sends no picture within 5 seconds.\n"
    "\n"
    "  IMAGE                any picture Qt reads; 93 x 120 is sent pixel for pixel, any other\n"
    "                       size is first scaled smoothly to 93 x 120\n"
    "  --source SOURCE      send a live source instead, its newest picture in every frame (sized\n"
    "                       as IMAGE is): camera (the first one), camera:NAME (a camera's name or\n"
    "                       device, e.g. camera:/dev/video0), test (the moving test picture), or\n"
    "                       a picture or video file (a video plays in a loop)\n"
    "  --frames N           frames to send after the two silent ones (default 1)\n"
    "  --loop               send until Ctrl-C\n"
    "  --rate R             sample rate, 8000 (default) or 11025\n"
    "  --output-device NAME PulseAudio sink to play to (kora devices lists them)\n"
    "  --audio KIND         pulse or loopback (see kora receive --help)\n";

// Here --frames counts received pictures, not sent ones as in kora transmit, and leaving it out
// already means running until Ctrl-C, so no --loop is listed. The default sound path differs as
// well: it is the loopback cable, where the receive text names the sound server first. The closing
// line relies on the transmit and receive texts for the other options.
inline constexpr const char* kTransceiveUsage =
    "usage: kora transceive IMAGE|--source SOURCE -o DIR [--frames N] [--rate 8000|11025]\n"
    "                       [--input-device NAME] [--output-device NAME] [--audio pulse|loopback]\n"
    "                       [--frame-length N] [--slant S] [--brightness B] [--contrast C]\n"
    "                       [--nco F] [--lowpass 800|1200|1500]\n"
    "\n"
    "Runs the station without a window in TX+RX mode: transmits the picture and receives at\n"
    "the same time, writing each received frame's picture into DIR as kora receive does. The\n"
    "sound goes through the built-in loopback cable unless --audio pulse is given.\n"
    "\n"
    "  -o DIR      an existing folder for the pictures\n"
    "  --frames N  stop after N received pictures (default: run until Ctrl-C)\n"
    "  other options as for kora transmit and kora receive\n";

// The transmit and receive texts send the reader here for device names, so the two option names in
// brackets must match theirs.
inline constexpr const char* kDevicesUsage =
    "usage: kora devices\n"
    "\n"
    "Lists the sound server's sources (for --input-device) and sinks (for --output-device);\n"
    "the defaults are marked with *. Exits with status 3 when no server answers.\n";
