// SPDX-License-Identifier: GPL-3.0-or-later
// What a video source is: a camera, the built-in test picture, an image file or a video file
// played in a loop; the formats a source offers and the picture controls it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class VideoSourceKind { camera, testPicture, imageFile, videoFile };

struct VideoSourceChoice {
    VideoSourceKind kind = VideoSourceKind::testPicture;
    // camera: the device's name as the device monitor lists it, or its device path.
    std::string camera;
    // imageFile, videoFile: the file.
    std::string path;
    // testPicture: one colour, 0xAARRGGBB, instead of the moving pattern.
    std::optional<uint32_t> solidColour;

    bool operator==(const VideoSourceChoice&) const = default;
};

// The source as the operator reads it, e.g. "the test picture" or "camera USB Camera".
std::string describeSource(const VideoSourceChoice& spec);

// One size and frame rate a source delivers. mediaType is "video/x-raw" (pixelFormat names
// the layout, e.g. "YUY2") or "image/jpeg" (pixelFormat empty).
struct VideoFormat {
    std::string mediaType = "video/x-raw";
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    int rateNumerator = 0;
    int rateDenominator = 1;

    bool operator==(const VideoFormat&) const = default;
};

// "640 x 480, 30 frames/s (YUY2)".
std::string describeFormat(const VideoFormat& format);
// The format as GStreamer caps, e.g. "video/x-raw,format=YUY2,width=640,...".
std::string capsTextOf(const VideoFormat& format);

// A picture control (brightness, contrast, saturation, hue...), applied while the source runs.
struct VideoControl {
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};
