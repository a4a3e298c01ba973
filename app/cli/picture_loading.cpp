/*
 * Reads a picture file through Qt into the bottom-up image that is shown for sending, and converts
 * such an image into a TxPicture.
 */
#include "app/cli/picture_loading.h"

#include <QImage>
#include <QImageReader>

#include "platform/gst/source_picture_feed.h"
#include "tx/grey_conversion.h"

bool loadTransmitImage(const std::string& path, BottomUpImage& image, std::string& error) {
    QImageReader reader(QString::fromStdString(path));
    QImage read = reader.read();
    // On failure the caller's image is left untouched, and error names the path with Qt's reason.
    if (read.isNull()) {
        error = path + ": cannot read the picture (" + reader.errorString().toStdString() + ")";
        return false;
    }
    transmitImageOfFrame(read, image);
    return true;
}

void transmitPictureOf(const BottomUpImage& image, TxPicture& picture) {
    convertToTxPicture(image.bytes.data(), image.rowBytes, picture);
}
