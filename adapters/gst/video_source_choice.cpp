// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/video_source_choice.h"

#include <cstdio>

// Turns a source choice or a video format into text, as wording for people or as a GStreamer caps
// string. Each function builds its result from its argument alone and keeps no state. A frame rate
// is rounded in the wording but stays an exact fraction in the caps.
std::string describeSource(const VideoSourceChoice& spec) {
    switch (spec.kind) {
        case VideoSourceKind::camera:
            return "camera " + spec.camera;
        case VideoSourceKind::testPicture:
            return "the test picture";
        case VideoSourceKind::imageFile:
            return "picture " + spec.path;
        case VideoSourceKind::videoFile:
            return "video " + spec.path;
    }
    return {};
}

namespace {

std::string rateText(const VideoFormat& format) {
    char text[32];
    if (format.rateDenominator == 1) {
        std::snprintf(text, sizeof text, "%d", format.rateNumerator);
    } else {
        // Three significant digits: 15/2 reads "7.5" and 30000/1001 reads "30".
        std::snprintf(text, sizeof text, "%.3g",
                      static_cast<double>(format.rateNumerator) / format.rateDenominator);
    }
    return text;
}

}  // namespace

std::string describeFormat(const VideoFormat& format) {
    std::string text = std::to_string(format.width) + " x " + std::to_string(format.height);
    if (format.rateNumerator > 0) {
        text += ", " + rateText(format) + " frames/s";
    }
    if (format.mediaType == "image/jpeg") {
        text += " (JPEG)";
    } else if (!format.pixelFormat.empty()) {
        text += " (" + format.pixelFormat + ")";
    }
    return text;
}

std::string capsTextOf(const VideoFormat& format) {
    std::string caps = format.mediaType;
    if (!format.pixelFormat.empty()) {
        caps += ",format=" + format.pixelFormat;
    }
    caps += ",width=" + std::to_string(format.width) + ",height=" + std::to_string(format.height);
    // A numerator of 0 leaves the frame rate out, so the caps then accept any rate. The fraction
    // is written unrounded, 30000/1001 as "30000/1001".
    if (format.rateNumerator > 0) {
        caps += ",framerate=" + std::to_string(format.rateNumerator) + "/" +
                std::to_string(format.rateDenominator);
    }
    return caps;
}
