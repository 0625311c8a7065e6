#pragma once

#include "app/frmmain.h"

#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <memory>

// Where each control stands in the client area, in device-independent pixels.
QMap<QString, QRect> expectedGeometry();

// A fresh, shown and active main window for one test.
std::unique_ptr<frmmain> showFreshWindow();

// What a message box showed when the driver answered it.
struct SeenMessage
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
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
