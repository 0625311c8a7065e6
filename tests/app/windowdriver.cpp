// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "windowdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <cmath>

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
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return window;
}

void waitForFocus(const QWidget *widget)
{
    if (!QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }))
        qWarning("the focus did not move to %s", qPrintable(widget->objectName()));
}

ButtonLooks grabButtonLooks(frmmain &window)
{
    auto *button = window.findChild<QPushButton *>(QStringLiteral("cmdatare"));
    const auto shot = [button] {
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ButtonLooks looks;
    button->setFocus();
    if (!QTest::qWaitFor([button] { return button->hasFocus(); }))
        qWarning("the draw button did not take the focus");
    looks.focused = shot();
    window.findChild<QLineEdit *>(QStringLiteral("txtbikou"))->setFocus();
    if (!QTest::qWaitFor([button] { return !button->hasFocus(); }))
        qWarning("the draw button kept the focus");
    looks.resting = shot();
    button->setDown(true);
    looks.pressed = shot();
    button->setDown(false);
    return looks;
}

QStringList buttonFaceProblems(const QImage &image, const QPushButton &button)
{
    const QColor yellow(255, 255, 0);
    const qreal ratio = image.devicePixelRatio();
    // Logical rectangles in device pixels: `inner` keeps only pixels wholly inside.
    const auto inner = [ratio](const QRect &r) {
        return QRect(QPoint(int(std::ceil(r.left() * ratio)), int(std::ceil(r.top() * ratio))),
                     QPoint(int(std::floor((r.right() + 1) * ratio)) - 1,
                            int(std::floor((r.bottom() + 1) * ratio)) - 1));
    };
    const auto outer = [ratio](const QRect &r) {
        return QRect(QPoint(int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio))),
                     QPoint(int(std::ceil((r.right() + 1) * ratio)) - 1,
                            int(std::ceil((r.bottom() + 1) * ratio)) - 1));
    };

    // The frame and the focus mark take at most six pixels on each side; the caption
    // moves one pixel when pressed and may overhang its advance by a pixel or two.
    const QRect rect = button.rect();
    const QRect face = inner(rect.adjusted(6, 6, -6, -6));
    const QRect caption =
        outer(QStyle::alignedRect(
                  Qt::LeftToRight, Qt::AlignCenter,
                  QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text()), rect)
                  .adjusted(-2, -2, 3, 3));
    const QList<QRect> areas{
        QRect(QPoint(face.left(), face.top()), QPoint(face.right(), caption.top() - 1)),
        QRect(QPoint(face.left(), caption.bottom() + 1), QPoint(face.right(), face.bottom())),
        QRect(QPoint(face.left(), face.top()), QPoint(caption.left() - 1, face.bottom())),
        QRect(QPoint(caption.right() + 1, face.top()), QPoint(face.right(), face.bottom())),
    };

    QStringList problems;
    for (const QRect &area : areas) {
        if (area.isEmpty())
            problems << QStringLiteral("no face around the caption");
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != yellow && problems.size() < 10)
                    problems << QStringLiteral("face %1,%2 is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(image.pixelColor(x, y).name());
    }
    const QPoint centre = image.rect().center();
    for (const QPoint edge : {QPoint(0, centre.y()), QPoint(image.width() - 1, centre.y()),
                              QPoint(centre.x(), 0), QPoint(centre.x(), image.height() - 1)})
        if (image.pixelColor(edge) == yellow)
            problems << QStringLiteral("no frame at %1,%2").arg(edge.x()).arg(edge.y());
    return problems;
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

namespace {

QStringList outOfReach(const QMessageBox &box)
{
    QStringList problems;
    const QRect screen = box.screen()->availableGeometry();
    if (!screen.contains(box.frameGeometry()) && !screen.contains(box.geometry()))
        problems << QStringLiteral("the box %1x%2 at %3,%4 reaches past the screen %5x%6")
                        .arg(box.width())
                        .arg(box.height())
                        .arg(box.x())
                        .arg(box.y())
                        .arg(screen.width())
                        .arg(screen.height());
    const auto insideBox = [&box](const QWidget &widget) {
        return box.rect().contains(QRect(widget.mapTo(&box, QPoint()), widget.size()));
    };
    const QAbstractButton *ok = box.button(QMessageBox::Ok);
    if (ok == nullptr || !ok->isVisible() || !insideBox(*ok))
        problems << QStringLiteral("OK cannot be reached");
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return problems << QStringLiteral("no label in the box");
    const int needed =
        label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (label->height() < needed)
        problems << QStringLiteral("the text needs %1 px, the label has %2")
                        .arg(needed)
                        .arg(label->height());
    // Inside a scroll area the label may be taller than what shows, as far as it scrolls.
    const auto *area = qobject_cast<const QScrollArea *>(
        label->parentWidget() != nullptr ? label->parentWidget()->parentWidget() : nullptr);
    if (area != nullptr) {
        const int hidden = label->height() - area->viewport()->height();
        if (!insideBox(*area) || area->verticalScrollBar()->maximum() < hidden)
            problems << QStringLiteral("the text cannot be scrolled to its end");
    } else if (!insideBox(*label)) {
        problems << QStringLiteral("the text reaches past the box");
    }
    return problems;
}

} // namespace

void MessageDriver::answer()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QStringList broken;
    if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(label->font());
        for (const QString &line : box->text().split(u'\n')) {
            if (metrics.horizontalAdvance(line) > label->contentsRect().width())
                broken << line;
        }
    } else {
        broken << QStringLiteral("(no label in the box)");
    }
    m_messages.append({box->windowTitle(), box->text(), box->standardButtons(),
                       ok != nullptr ? ok->text() : QString(), box->icon(), box->isModal(), broken,
                       outOfReach(*box)});
    if (ok != nullptr)
        ok->click();
    else
        box->reject();
}
