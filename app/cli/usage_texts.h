// The help texts of the kora commands.
#pragma once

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
