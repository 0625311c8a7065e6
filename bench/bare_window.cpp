// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The bare window that pikodane's start-up is measured against: plain Qt Widgets with the
// same controls, sizes, fonts and menus as pikodane's window, and none of its code.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

QFont font(qreal pointSize, bool bold = false)
{
    QFont f(QStringLiteral("MS PGothic"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

void yellow(QWidget *widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(255, 255, 0));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));

    auto *client = new QWidget(&window);
    client->setFixedSize(411, 266);
    yellow(client, QPalette::Window);
    window.setCentralWidget(client);

    auto *button = new QPushButton(QStringLiteral("当たれ！！"), client);
    button->setGeometry(128, 24, 153, 57);
    button->setFont(font(15.75, true));
    yellow(button, QPalette::Button);
    for (int i = 0; i < 6; ++i) {
        auto *box = new QLineEdit(client);
        box->setGeometry(16 + 64 * i, 120, 57, 57);
        box->setFont(font(36));
    }
    auto *note = new QLineEdit(client);
    note->setGeometry(56, 208, 337, 18);
    auto *label = new QLabel(QStringLiteral("備考："), client);
    label->setGeometry(16, 208, 33, 17);
    label->setBuddy(note);
    yellow(label, QPalette::Window);

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("保存(&S)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(file->addAction(QStringLiteral("pikodaneの終了(&X)")), &QAction::triggered,
                     &app, &QApplication::quit);
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addAction(QStringLiteral("表示データクリア(&D)"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

    window.adjustSize();
    window.setFixedSize(window.sizeHint());
    window.show();
    return QApplication::exec();
}
