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

    // A dark outline that stands out on any background, doubled while the button has the
    // focus; inside it two lines of light and shade, raised or, while pressed, sunken.
    QRect frame = rect();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(colours.color(QPalette::ButtonText));
    for (int line = 0; line < (hasFocus() ? 2 : 1); ++line) {
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    const QBrush face = colours.brush(QPalette::Button);
    qDrawWinButton(&painter, frame, colours, isDown(), &face);

    QRect caption = frame.adjusted(3, 3, -3, -3);
    if (hasFocus()) {
        painter.setPen(QPen(colours.color(QPalette::ButtonText), 0, Qt::DotLine));
        painter.drawRect(caption.adjusted(0, 0, -1, -1));
    }
    if (isDown())
        caption.translate(1, 1);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, colours,
                          isEnabled(), text(), QPalette::ButtonText);
}

} // namespace pikodane
