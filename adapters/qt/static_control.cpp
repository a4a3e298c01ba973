// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/static_control.h"

#include <QPainter>

#include "adapters/qt/classic_look.h"

// Paints the window's labels, pictures, screen frames and group boxes from a kind and style bits
// fixed at construction. Captions are converted to a QString with plain line breaks before they
// are stored. The setters store a new text, colours or image and ask Qt for a repaint; paintEvent
// then draws everything from that stored state. It takes the first branch that fits, in the order
// group box, grey frame, picture, text.
QString captionText(const std::string& caption) {
    return QString::fromStdString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The caption must not be null, since a std::string is built from it.
QString captionText(const char* caption) {
    return captionText(std::string(caption));
}

StaticControl::StaticControl(const ControlSpec& spec, QWidget* parent)
    : QWidget(parent),
      kind_(spec.kind),
      style_(spec.style),
      text_(captionText(spec.caption)),
      colours_{classic::kWindowText, classic::kFace} {
    setFocusPolicy(Qt::NoFocus);
    // Statics never take the mouse: a click goes to whatever lies beneath (the group box
    // spans its options).
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StaticControl::setText(const QString& text) {
    // A read-out set again to the text it already shows costs no repaint.
    if (text == text_) return;
    text_ = text;
    update();
}

void StaticControl::setColours(const PaintColours& colours) {
    colours_ = colours;
    update();
}

void StaticControl::setImage(const QImage& image) {
    image_ = image;
    update();
}

void StaticControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (kind_ == ControlKind::groupBox) {
        paintGroupBox(painter);
        return;
    }
    QRect inside = rect();
    // Each edge call hands back the rectangle left inside it, so a control with both styles gets
    // the sunken edge within the client edge, and the content goes inside both.
    if (style_ & kClientEdge) inside = classic::drawClientEdge(painter, inside);
    if (style_ & kSunken) inside = classic::drawSunkenEdge(painter, inside);
    if (style_ & kGreyFrame) {
        painter.setPen(classic::kGreyFrame);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1: a width of 100 covers columns 0 to 99.
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
        return;
    }
    if (kind_ == ControlKind::picture) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(inside, image_);
        return;
    }
    painter.fillRect(inside, colours_.background);
    paintText(painter, inside);
}

void StaticControl::paintText(QPainter& painter, const QRect& inside) {
    int flags = Qt::TextShowMnemonic;
    flags |= (style_ & kCentre) ? Qt::AlignHCenter : Qt::AlignLeft;
    // Vertically centred text stays on one line; top-aligned text wraps at words and keeps its
    // line breaks.
    flags |= (style_ & kCentreImage) ? (Qt::AlignVCenter | Qt::TextSingleLine)
                                     : (Qt::AlignTop | Qt::TextWordWrap);
    painter.setPen(colours_.text);
    painter.setBackground(colours_.background);
    painter.setBackgroundMode(Qt::OpaqueMode);
    // drawText can run past its rectangle when the text is too long; the clip keeps it off the
    // edges just drawn.
    painter.setClipRect(inside);
    painter.drawText(inside, flags, text_);
}

void StaticControl::paintGroupBox(QPainter& painter) {
    // The etched frame runs through the middle of the caption's line; the caption sits on
    // its own background a little in from the left.
    const QFontMetrics metrics(font());
    const int frameTop = metrics.height() / 2;
    const QRect frame = rect().adjusted(0, frameTop, 0, 0);
    painter.setPen(classic::kShadow);
    // Two rectangles one pixel apart make the etched line. In a control 100 wide the shadow covers
    // columns 0 to 98 and the highlight 1 to 99, so both stay inside the widget.
    painter.drawRect(frame.adjusted(0, 0, -2, -2));
    painter.setPen(classic::kHighlight);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    const int captionLeft = metrics.averageCharWidth() + 2;
    // The ampersand marks the shortcut letter and is not drawn, so it is left out of the measured
    // width. The removal works on a copy, as drawText still needs the mark in text_.
    const QRect caption(captionLeft, 0, metrics.horizontalAdvance(QString(text_).remove('&')) + 4,
                        metrics.height());
    painter.fillRect(caption, colours_.background);
    painter.setPen(colours_.text);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, text_);
}
