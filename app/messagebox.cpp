// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "messagebox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace pikodane {

bool MessageBox::event(QEvent *event)
{
    const bool result = QMessageBox::event(event);
    switch (event->type()) {
    case QEvent::Show:
        fitToScreen();
        keepOnScreen();
        break;
    case QEvent::LayoutRequest:
    case QEvent::Resize:
        if (isVisible() && !m_fitting)
            fitToScreen();
        break;
    default:
        break;
    }
    return result;
}

QSize MessageBox::frame() const
{
    return (frameGeometry().size() - geometry().size())
        .expandedTo(QSize(16, 16 + style()->pixelMetric(QStyle::PM_TitleBarHeight)));
}

void MessageBox::fitToScreen()
{
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    if (m_scrolls) {
        // Already scrolling: only undo what QMessageBox may have set again.
        label->setWordWrap(true);
        setFixedSize(m_scrollingSize);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        return;
    }
    const QSize room = screen()->availableGeometry().size() - frame();
    label->setWordWrap(false);
    layout()->activate();
    const QSize whole = layout()->totalMinimumSize();
    if (whole.width() <= room.width() && whole.height() <= room.height()) {
        setFixedSize(whole);
    } else {
        // Wrapped at the width there is, and as tall as the wrapped text.
        label->setWordWrap(true);
        const int width = std::min(whole.width(), room.width());
        layout()->activate();
        const int height = layout()->totalHeightForWidth(width);
        if (height <= room.height()) {
            setFixedSize(width, height);
        } else {
            scrollText(label);
            m_scrollingSize = QSize(width, room.height());
            setFixedSize(m_scrollingSize);
        }
    }
    // The change of wrapping asked for a new layout, which would size the box again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void MessageBox::keepOnScreen()
{
    const QRect area = screen()->availableGeometry();
    const QWidget *window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QPoint centre = window != nullptr ? window->frameGeometry().center() : area.center();
    const QSize outer = size() + frame();
    const int x = std::clamp(centre.x() - outer.width() / 2, area.left(),
                             std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(centre.y() - outer.height() / 2, area.top(),
                             std::max(area.top(), area.bottom() + 1 - outer.height()));
    move(x, y);
}

void MessageBox::scrollText(QLabel *label)
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const int index = grid == nullptr ? -1 : grid->indexOf(label);
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("message_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(label);
    grid->addWidget(area, row, column, rowSpan, columnSpan);
    m_scrolls = true;
    layout()->activate();
}

} // namespace pikodane
