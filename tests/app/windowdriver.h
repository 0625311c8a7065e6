// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "frmmain.h"
#include "testfiles.h"

class QPushButton;

#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <memory>

// The texts of the six number boxes and then the note, as the user sees them.
QStringList shownTexts(const frmmain &window);

// Where each control stands in the client area, in device-independent pixels.
QMap<QString, QRect> expectedGeometry();

// A fresh, shown and active main window for one test.
std::unique_ptr<frmmain> showFreshWindow();

// Processes events until `widget` has the keyboard focus, for at most 5 s. The caller then
// compares QApplication::focusWidget() with it, so that a failure names both widgets.
void waitForFocus(const QWidget *widget);

// The draw button as it looks with the focus, at rest and pressed, grabbed at the
// screen's resolution. Leaves the focus on the note box.
struct ButtonLooks
{
    QImage focused;
    QImage resting;
    QImage pressed;
};
ButtonLooks grabButtonLooks(frmmain &window);

// What is wrong with the look of `button` in `image`: pixels of the face (inside the frame
// and the focus mark, outside the caption) that are not exactly RGB(255, 255, 0), and
// sides whose outermost pixels are yellow, so that the frame would not show on the yellow
// window. Empty when nothing is wrong.
QStringList buttonFaceProblems(const QImage &image, const QPushButton &button);

// What a message box showed when the driver answered it.
struct SeenMessage
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QString okText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    // The lines of the text (split at its line breaks) too wide for the box's label, so
    // that the box broke them over more than one line.
    QStringList brokenLines;
    // What keeps a part of the box from being seen: the box reaching past the screen, the
    // text cut off (taller than the label and no way to scroll to the rest), OK out of
    // reach. Empty when the whole message can be read and OK pressed.
    QStringList outOfReach;
};

// Answers every modal message box that opens while it lives, by pressing its OK
// button, and records what the box showed, so that a test can run a command that
// shows a message and then check the message.
class MessageDriver : public QObject
{
    Q_OBJECT

public:
    MessageDriver();

    [[nodiscard]] const QList<SeenMessage> &messages() const { return m_messages; }
    [[nodiscard]] QStringList texts() const;

private:
    void answer();

    QTimer m_timer;
    QList<SeenMessage> m_messages;
};
