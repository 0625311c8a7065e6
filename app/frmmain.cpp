// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "frmmain.h"

#include "drawcommand.h"
#include "flatfacebutton.h"
#include "fonts.h"
#include "savecommand.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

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
    bool event(QEvent *event) override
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

private:
    // Room for a title bar and borders: the window manager's frame is not known before the
    // box is first shown.
    [[nodiscard]] QSize frame() const
    {
        return (frameGeometry().size() - geometry().size())
            .expandedTo(QSize(16, 16 + style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    }

    void fitToScreen()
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

    // The box was placed for the size QMessageBox gave it: centred on the window again,
    // and moved inside the screen where it would reach past an edge.
    void keepOnScreen()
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

    // Puts the label into a scroll area in its place in the box's grid.
    void scrollText(QLabel *label)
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

    bool m_scrolls = false;
    QSize m_scrollingSize;
    bool m_fitting = false;
};

constexpr QSize clientSize(411, 266);
constexpr QColor yellow(255, 255, 0);

QFont japaneseFont(qreal pointSize, bool bold = false)
{
    QFont font(pikodane::requestedFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void paintYellow(QWidget *widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, yellow);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

frmmain::frmmain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("pikodane"));

    createControls();
    createActions();

    // The layout is fixed in pixels: the window neither grows nor shrinks.
    adjustSize();
    setFixedSize(sizeHint());

    cmdatare->setFocus(Qt::OtherFocusReason);
}

void frmmain::createControls()
{
    // QLineEdit cuts its text at 32767 characters unless told otherwise; the boxes take
    // any text, and the save writes it whole.
    constexpr int noLimit = std::numeric_limits<int>::max();
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(clientSize);
    paintYellow(client, QPalette::Window);
    setCentralWidget(client);

    cmdatare = new pikodane::FlatFaceButton(QStringLiteral("当たれ！！"), client);
    cmdatare->setObjectName(QStringLiteral("cmdatare"));
    cmdatare->setGeometry(128, 24, 153, 57);
    cmdatare->setFont(japaneseFont(15.75, true));
    cmdatare->setAutoDefault(false);
    paintYellow(cmdatare, QPalette::Button);
    cmdatare->setAccessibleName(QStringLiteral("当たれ！！"));
    cmdatare->setAccessibleDescription(
        QStringLiteral("過去の当選番号をもとに 6 つの番号を抽選します"));
    connect(cmdatare, &QPushButton::clicked, this, &frmmain::draw);

    const QFont numberFont = japaneseFont(36);
    for (int i = 0; i < count; ++i) {
        auto *box = new QLineEdit(client);
        box->setObjectName(QStringLiteral("txtnumber_%1").arg(i));
        box->setGeometry(16 + 64 * i, 120, 57, 57);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        box->setFont(pikodane::fitTwoDigits(numberFont, *box));
        box->setMaxLength(noLimit);
        box->setAccessibleName(QStringLiteral("番号 %1").arg(i + 1));
        box->setAccessibleDescription(QStringLiteral("%1 番目に抽選された番号").arg(i + 1));
        txtnumber[static_cast<std::size_t>(i)] = box;
    }

    txtbikou = new QLineEdit(client);
    txtbikou->setObjectName(QStringLiteral("txtbikou"));
    txtbikou->setGeometry(56, 208, 337, 18);
    txtbikou->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtbikou->setMaxLength(noLimit);
    txtbikou->setAccessibleName(QStringLiteral("備考"));
    txtbikou->setAccessibleDescription(
        QStringLiteral("番号と一緒に保存するメモ（自由に入力できます）"));

    Label1 = new QLabel(QStringLiteral("備考："), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 208, 33, 17);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setBuddy(txtbikou);
    paintYellow(Label1, QPalette::Window);

    QWidget *previous = cmdatare;
    for (QLineEdit *box : txtnumber) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, txtbikou);
}

void frmmain::createActions()
{
    open = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    open->setObjectName(QStringLiteral("open"));
    open->menuAction()->setObjectName(QStringLiteral("open"));

    seve = open->addAction(QStringLiteral("保存(&S)"));
    seve->setObjectName(QStringLiteral("seve"));
    seve->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(seve, &QAction::triggered, this, &frmmain::save);

    rend = open->addAction(QStringLiteral("pikodaneの終了(&X)"));
    rend->setObjectName(QStringLiteral("rend"));
    connect(rend, &QAction::triggered, this, &frmmain::endProgram);

    hensyu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    hensyu->setObjectName(QStringLiteral("hensyu"));
    hensyu->menuAction()->setObjectName(QStringLiteral("hensyu"));

    kuria = hensyu->addAction(QStringLiteral("表示データクリア(&D)"));
    kuria->setObjectName(QStringLiteral("kuria"));
    kuria->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(kuria, &QAction::triggered, this, &frmmain::clearBoxes);
}

QString frmmain::number(int index) const
{
    return txtnumber.at(static_cast<std::size_t>(index))->text();
}

void frmmain::setNumber(int index, const QString &text)
{
    txtnumber.at(static_cast<std::size_t>(index))->setText(text);
}

QString frmmain::note() const
{
    return txtbikou->text();
}

void frmmain::showMessage(const QString &text)
{
    MessageBox box(QMessageBox::NoIcon, QStringLiteral("pikodane"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("message"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void frmmain::draw()
{
    if (const auto message = pikodane::drawCommand(m_history, m_current, *this, m_random,
                                                   pikodane::historyFilePath()))
        showMessage(*message);
}

void frmmain::save()
{
    std::array<QString, count> boxes;
    for (int i = 0; i < count; ++i)
        boxes[static_cast<std::size_t>(i)] = number(i);
    // A character the message box's font has no glyph for would show as an empty box.
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    const auto canShow = [&metrics](char32_t code) { return metrics.inFontUcs4(code); };
    if (const auto message = pikodane::saveCommand(boxes, note(), QDateTime::currentDateTime(),
                                                   pikodane::logFilePath(), canShow))
        showMessage(*message);
}

void frmmain::clearBoxes()
{
    for (int i = 0; i < count; ++i)
        setNumber(i, QString());
    txtbikou->clear();
}

void frmmain::endProgram()
{
    QApplication::exit(0);
}
