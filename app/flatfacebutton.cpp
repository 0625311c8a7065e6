// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "flatfacebutton.h"

#include <QPainter>
#include <QStyle>

namespace pikodane {

FlatFaceButton::FlatFaceButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void FlatFaceButton::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QPalette &colours = palette();

    // Each line of the frame is a filled rectangle one pixel wide, so that at every
    // screen scale it covers whole device pixels up to the button's edge.
    QRect frame = rect();
    const auto ring = [&painter, &frame](const QColor &topLeft, const QColor &bottomRight) {
        painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), topLeft);
        painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), topLeft);
        painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), bottomRight);
        painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), bottomRight);
        frame.adjust(1, 1, -1, -1);
    };

    // A dark outline that stands out on any background, doubled while the button has the
    // focus; inside it a line of light and shade, raised or, while pressed, sunken.
    const QColor outline = colours.color(QPalette::ButtonText);
    for (int line = 0; line < (hasFocus() ? 2 : 1); ++line)
        ring(outline, outline);
    const QColor light = colours.color(QPalette::Light);
    const QColor dark = colours.color(QPalette::Dark);
    if (isDown())
        ring(dark, light);
    else
        ring(light, dark);
    painter.fillRect(frame, colours.brush(QPalette::Button));

    QRect caption = frame.adjusted(2, 2, -2, -2);
    if (hasFocus()) {
        painter.setPen(QPen(outline, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(caption).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (isDown())
        caption.translate(1, 1);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, colours,
                          isEnabled(), text(), QPalette::ButtonText);
}

} // namespace pikodane
