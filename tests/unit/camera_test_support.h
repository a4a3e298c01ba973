// Helpers of the video source tests: sources in one colour, waiting for frames while Qt's
// event loop runs, and files to open.
#pragma once

#include <QColor>
#include <QImage>
#include <QTest>
#include <fstream>
#include <string>

#include "platform/gst/video_source_spec.h"
#include "tests/support/qt_application.h"

inline VideoSourceSpec solidTestPicture(QRgb colour) {
    VideoSourceSpec spec;
    spec.kind = VideoSourceKind::testPicture;
    spec.solidColour = 0xFF000000u | colour;
    return spec;
}

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 8000) {
    testApplication();
    return QTest::qWaitFor(condition, timeoutMs);
}

inline bool allPixelsAre(const QImage& image, QRgb colour) {
    if (image.isNull()) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu)) {
                return false;
            }
        }
    }
    return true;
}

inline void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}
