// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "frmmain.h"

#include "drawcommand.h"
#include "flatfacebutton.h"
#include "fonts.h"
#include "messagebox.h"
#include "savecommand.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <limits>

namespace {

constexpr QSize clientSize(411, 266);
constexpr QColor yellow(255, 255, 0);

// The client area's own colours, the same under every desktop palette (a dark colour
// scheme would otherwise draw near-white text on the yellow and dark boxes): black text on
// the yellow ground, white boxes with black text, and for the frames, the focus and the
// selection the shades of Qt's light Fusion palette. Every role of every group is set, so
// that the controls inherit none from the desktop, not even when it changes while the
// window is open. The menus and message boxes are windows of their own and follow the
// desktop.
QPalette clientPalette()
{
    const QColor grey(239, 239, 239);
    const QColor mid = grey.darker(130);
    const QColor dark = grey.darker(150);
    QPalette palette(Qt::black, grey, grey.lighter(150), dark, mid, Qt::black, Qt::white, Qt::white,
                     yellow);
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::AlternateBase, grey.lighter(103));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, Qt::blue);
    palette.setColor(QPalette::LinkVisited, Qt::magenta);
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    palette.setColor(QPalette::Accent, palette.color(QPalette::Highlight));
#endif
    // Every role of every group counts as set, those not named above too (roles a later Qt
    // adds among them), so that none comes from the desktop.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::ColorRole(role),
                             palette.brush(group, QPalette::ColorRole(role)));
    return palette;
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
    client->setPalette(clientPalette());
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    cmdatare = new pikodane::FlatFaceButton(QStringLiteral("当たれ！！"), client);
    cmdatare->setObjectName(QStringLiteral("cmdatare"));
    cmdatare->setGeometry(128, 24, 153, 57);
    cmdatare->setFont(pikodane::japaneseFont(15.75, true));
    cmdatare->setAutoDefault(false);
    paintYellow(cmdatare, QPalette::Button);
    cmdatare->setAccessibleName(QStringLiteral("当たれ！！"));
    cmdatare->setAccessibleDescription(
        QStringLiteral("過去の当選番号をもとに 6 つの番号を抽選します"));
    connect(cmdatare, &QPushButton::clicked, this, &frmmain::draw);

    const QFont numberFont = pikodane::japaneseFont(36);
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
    pikodane::MessageBox box(QMessageBox::NoIcon, QStringLiteral("pikodane"), text, QMessageBox::Ok,
                             this);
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
