#include "windowdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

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
    m_messages.append(
        {box->windowTitle(), box->text(), box->standardButtons(), box->icon(), box->isModal()});
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
