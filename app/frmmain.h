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

    // The controls and menus, under the names the program has always had (which are also
    // their object names):
    // 「当たれ！！」: the draw button (command "atare")
    QPushButton *cmdatare = nullptr;
    // the six number boxes
    std::array<QLineEdit *, pikodane::NumberBoxes::count> txtnumber{};
    // the note box (備考, bikou) and its label 「備考：」
    QLineEdit *txtbikou = nullptr;
    QLabel *Label1 = nullptr;

    QMenu *open = nullptr;    // ファイル(F): the file menu
    QAction *seve = nullptr;  // 保存(S): save (seve.txt, the log, is named the same)
    QAction *rend = nullptr;  // pikodaneの終了(X): end the program
    QMenu *hensyu = nullptr;  // 編集(E): the edit menu (編集, hensyuu)
    QAction *kuria = nullptr; // 表示データクリア(D): clear the boxes (クリア, kuria)

    // The draw's state, kept for the window's lifetime.
    pikodane::HistoryTable m_history;
    qint16 m_current = 0;
    pikodane::ClockSeededRandom m_random;
};
