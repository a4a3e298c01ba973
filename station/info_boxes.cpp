#include "station/info_boxes.h"

namespace {

constexpr const char* kHelpLines[] = {
    "1. Tune signal in the same way as for SSTV",
    "2. Adjust horizontal frame drift and position by the horizontal slider under the RX "
    "picture (use arrows for fine adjustment rather than the thumbtrack)",
    "3. Frame the picture vertically using the vertical slider",
    "4. SLANT ADJUST scrollbar adjusts skewed picture",
    "5. NCO ADJUST modifies local oscillator (used to improve resolution)",
    "6. CAPTURE PICTURE grabs RX pictures sequentially to KORAx.BMP file in same directory as "
    "main program",
    "7. TX+RX button enables both TX and RX at same time (needs fastCPU). Need to enable "
    "soundcard record properties or connect input to output via external cable",
    "8. ADJUST INPUT and OUTPUT is used to adjust soundcard input/output levels. Adjust as for "
    "SSTV ie. neither too high nor too low",
    "9. Set low pass filter to suit band conditions - 1500Hz for strong signals",
};

}  // namespace

std::string helpText() {
    std::string text;
    for (const char* line : kHelpLines) {
        text += line;
        text += "\r\n";
    }
    return text + " ";
}

std::string aboutText() {
    return "Narrow Bandwidth Monochrome TV transmitter/viewer, FM subcarrier\r\n\r\n"
           "kora " KORA_VERSION;
}
