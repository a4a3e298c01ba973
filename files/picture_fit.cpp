// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/picture_fit.h"

#include <QPainter>

// Turns a fit's name into its value, leaving fit untouched for an unknown name, and brings a
// picture to a size by scaling it and, for crop and pad, centring it on a black canvas.
bool pictureFitNamed(const std::string& name, PictureFit& fit) {
    if (name == "stretch") {
        fit = PictureFit::stretch;
    } else if (name == "crop") {
        fit = PictureFit::crop;
    } else if (name == "pad") {
        fit = PictureFit::pad;
    } else {
        return false;
    }
    return true;
}

QImage fitPicture(const QImage& picture, QSize size, PictureFit fit) {
    if (picture.size() == size || picture.isNull()) return picture;
    if (fit == PictureFit::stretch) {
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage scaled = picture.scaled(
        size, fit == PictureFit::crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
        Qt::SmoothTransformation);
    QImage fitted(size, QImage::Format_RGB32);
    fitted.fill(Qt::black);
    QPainter painter(&fitted);
    // Crop makes an offset negative and the painter clips the overhang: 200 pixels drawn into 93
    // start at -53.
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                      scaled);
    return fitted;
}
