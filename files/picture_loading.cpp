// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/picture_loading.h"

#include <QImage>
#include <QImageReader>
#include <QStringList>

#include "files/muted_standard_error.h"
#include "files/png_chunk_sizes.h"
#include "rx/picture_file.h"
#include "tx/grey_conversion.h"

namespace {

constexpr int kPictureAllocationLimitMb = 128;

// Qt's image plugins report what libpng and libjpeg say through Qt's message handler, which
// prints it. While an object lives, what this thread's plugins say is kept instead, to be
// named in the command's own message; other threads' messages go on as before.
class ImagePluginMessages {
  public:
    ImagePluginMessages() {
        kept_ = &messages_;
        previous_ = qInstallMessageHandler(&ImagePluginMessages::take);
    }
    ~ImagePluginMessages() {
        qInstallMessageHandler(previous_);
        kept_ = nullptr;
    }
    ImagePluginMessages(const ImagePluginMessages&) = delete;
    ImagePluginMessages& operator=(const ImagePluginMessages&) = delete;

    std::string text() const { return messages_.join("; ").toStdString(); }

  private:
    // Qt's handler is a plain function: where the messages go is known to it by these.
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (kept_) {
            kept_->append(message);
        } else if (previous_) {
            previous_(type, context, message);
        }
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline thread_local QStringList* kept_ = nullptr;
    QStringList messages_;
};

}  // namespace

bool loadTransmitImage(const std::string& path, PictureFit fit, BottomUpImage& image,
                       std::string& error, std::string* warning) {
    QImage read;
    if (!readTransmitImage(path, read, error, warning)) return false;
    transmitImageOfFrame(read, fit, image);
    return true;
}

bool readTransmitImage(const std::string& path, QImage& read, std::string& error,
                       std::string* warning) {
    if (!checkReadableFile(path, error)) return false;
    std::string claim;
    if (!pngChunksFitFile(path, claim)) {
        error = path + ": cannot read the picture (" + claim + ")";
        return false;
    }
    QImageReader reader(QString::fromStdString(path));
    // A picture of 6000 x 4000 fits; a header that claims more is refused before any of it
    // is set aside.
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    std::string said;
    {
        // libpng prints its errors itself, the other plugins through Qt's messages.
        MutedStandardError printed;
        ImagePluginMessages messages;
        read = reader.read();
        said = messages.text();
        const std::string text = printed.text();
        if (!text.empty()) said = said.empty() ? text : text + "; " + said;
    }
    if (read.isNull()) {
        error = path + ": cannot read the picture (" + reader.errorString().toStdString() +
                (said.empty() ? "" : ": " + said) + ")";
        return false;
    }
    if (warning && !said.empty()) *warning = path + ": " + said;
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
