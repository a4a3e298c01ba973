#include "files/picture_loading.h"

#include <QImage>
#include <QImageReader>

#include "rx/picture_file.h"
#include "tx/grey_conversion.h"

bool loadTransmitImage(const std::string& path, PictureFit fit, BottomUpImage& image,
                       std::string& error) {
    if (!checkReadableFile(path, error)) return false;
    QImageReader reader(QString::fromStdString(path));
    QImage read = reader.read();
    if (read.isNull()) {
        error = path + ": cannot read the picture (" + reader.errorString().toStdString() + ")";
        return false;
    }
    transmitImageOfFrame(read, fit, image);
    return true;
}

void transmitPictureOf(const BottomUpImage& image, TxPicture& picture) {
    convertToTxPicture(image.bytes.data(), image.rowBytes, picture);
}

void transmitImageOfFrame(const QImage& frame, PictureFit fit, BottomUpImage& image) {
    const QImage rgb =
        fitPicture(frame, QSize(kTxColumns, kTxRows), fit).convertToFormat(QImage::Format_RGB888);
    image.width = kTxColumns;
    image.height = kTxRows;
    image.rowBytes = (kTxColumns * 3 + 3) / 4 * 4;
    image.bytes.assign(static_cast<size_t>(image.rowBytes) * kTxRows, 0);
    for (int y = 0; y < kTxRows; ++y) {
        const uchar* source = rgb.constScanLine(y);
        uint8_t* stored =
            image.bytes.data() + static_cast<size_t>(kTxRows - 1 - y) * image.rowBytes;
        for (int x = 0; x < kTxColumns; ++x) {
            stored[3 * x] = source[3 * x + 2];
            stored[3 * x + 1] = source[3 * x + 1];
            stored[3 * x + 2] = source[3 * x];
        }
    }
}
