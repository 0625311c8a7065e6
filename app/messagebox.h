// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMessageBox>
#include <QSize>

class QLabel;

namespace pikodane {

// The program's message box. Its texts are broken by the program itself, one sentence or
// one path a line. QMessageBox wraps any text wider than 500 pixels again, and Japanese
// wraps between any two characters, so that verbs and folder names came apart; this box
// keeps every line whole as long as the screen is wide enough for the longest. On a
// narrower screen (a high scale factor) it wraps the text at the screen's width and grows
// to the wrapped height; taller than the screen, the text scrolls, so that every line can
// be read and OK reached.
class MessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // QMessageBox sizes itself, wrapping the text at its own width, when it is shown, at
    // layout requests and when the screen or the style changes; each time the box is sized
    // again here, once the size QMessageBox chose has taken effect.
    bool event(QEvent *event) override;

private:
    // Room for a title bar and borders: the window manager's frame is not known before the
    // box is first shown.
    [[nodiscard]] QSize frame() const;

    void fitToScreen();

    // The box was placed for the size QMessageBox gave it: centred on the window again,
    // and moved inside the screen where it would reach past an edge.
    void keepOnScreen();

    // Puts the label into a scroll area in its place in the box's grid.
    void scrollText(QLabel *label);

    bool m_scrolls = false;
    QSize m_scrollingSize;
    bool m_fitting = false;
};

} // namespace pikodane
