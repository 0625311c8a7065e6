// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "windowdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : m_previous(QDir::currentPath())
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    if (m_entered)
        QDir::setCurrent(m_previous);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray exampleHistory()
{
    return readFile(QStringLiteral(PIKODANE_SOURCE_DIR "/example/data/zenhonsuji.csv"));
}

QStringList shownTexts(const frmmain &window)
{
    QStringList texts;
    for (int i = 0; i < pikodane::NumberBoxes::count; ++i)
        texts << window.number(i);
    texts << window.note();
    return texts;
}

QMap<QString, QRect> expectedGeometry()
{
    QMap<QString, QRect> layout{
        {QStringLiteral("cmdatare"), QRect(128, 24, 153, 57)},
        {QStringLiteral("txtbikou"), QRect(56, 208, 337, 18)},
        {QStringLiteral("Label1"), QRect(16, 208, 33, 17)},
    };
    for (int i = 0; i < 6; ++i)
        layout.insert(QStringLiteral("txtnumber_%1").arg(i), QRect(16 + 64 * i, 120, 57, 57));
    return layout;
}

std::unique_ptr<frmmain> showFreshWindow()
{
    auto window = std::make_unique<frmmain>();
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return window;
}

MessageDriver::MessageDriver()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &MessageDriver::answer);
    m_timer.start();
}

QStringList MessageDriver::texts() const
{
    QStringList result;
    for (const SeenMessage &message : m_messages)
        result << message.text;
    return result;
}

void MessageDriver::answer()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    m_messages.append({box->windowTitle(), box->text(), box->standardButtons(),
                       ok != nullptr ? ok->text() : QString(), box->icon(), box->isModal()});
    if (ok != nullptr)
        ok->click();
    else
        box->reject();
}
