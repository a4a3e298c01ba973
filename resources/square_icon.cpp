// Build tool: square_icon PICTURE SIZE MARGIN OUT.png writes PICTURE, less MARGIN pixels on each
// side, scaled smoothly to fit SIZE x SIZE with its shape kept and centred on a transparent
// square. The installed icons larger than the hand-drawn ones are made from the emblem this way.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: square_icon PICTURE SIZE MARGIN OUT.png\n", stderr);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    const int margin = std::atoi(argv[3]);
    const QRect inner = picture.rect().adjusted(margin, margin, -margin, -margin);
    if (picture.isNull() || size <= 0 || margin < 0 || inner.isEmpty()) {
        std::fprintf(stderr, "square_icon: cannot make a %s pixel icon of %s less %s pixels\n",
                     argv[2], argv[1], argv[3]);
        return 2;
    }
    const QImage scaled =
        picture.copy(inner).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    if (!icon.save(QString::fromLocal8Bit(argv[4]), "PNG")) {
        std::fprintf(stderr, "square_icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
