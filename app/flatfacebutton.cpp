// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "flatfacebutton.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace pikodane {

FlatFaceButton::FlatFaceButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void FlatFaceButton::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    QRect frame = rect();
    if (hasFocus()) {
        painter.setPen(colours.color(QPalette::Shadow));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    // Two lines of light and shade round the face, raised or, while pressed, sunken.
    const QBrush face = colours.brush(QPalette::Button);
    qDrawWinButton(&painter, frame, colours, isDown(), &face);

    QRect caption = frame.adjusted(3, 3, -3, -3);
    if (isDown())
        caption.translate(1, 1);
    if (hasFocus()) {
        QPen dotted(colours.color(QPalette::ButtonText), 0, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(caption.adjusted(0, 0, -1, -1));
    }
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, colours,
                          isEnabled(), text(), QPalette::ButtonText);
}

} // namespace pikodane
