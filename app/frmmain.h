// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "historytable.h"
#include "numberboxes.h"
#include "random.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The program's only window: the draw button, the six number boxes that hold the
// current draw, the note box and the two menus. It keeps the draw's state between
// commands and routes each user command to the library.
class frmmain final : public QMainWindow, public pikodane::NumberBoxes
{
    Q_OBJECT

public:
    explicit frmmain(QWidget *parent = nullptr);

    // The box operations the draw and the save use.
    [[nodiscard]] QString number(int index) const override;
    void setNumber(int index, const QString &text) override;
    [[nodiscard]] QString note() const;

    // Shows `text` modally under the program's title, with an OK button and no icon.
    void showMessage(const QString &text);

private slots:
    void draw();
    void save();
    void clearBoxes();
    void endProgram();

private:
    void createControls();
    void createActions();

    QPushButton *cmdatare = nullptr;
    std::array<QLineEdit *, pikodane::NumberBoxes::count> txtnumber{};
    QLineEdit *txtbikou = nullptr;
    QLabel *Label1 = nullptr;

    QMenu *open = nullptr;
    QAction *seve = nullptr;
    QAction *rend = nullptr;
    QMenu *hensyu = nullptr;
    QAction *kuria = nullptr;

    // The draw's state, kept for the window's lifetime.
    pikodane::HistoryTable m_history;
    qint16 m_current = 0;
    pikodane::ClockSeededRandom m_random;
};
