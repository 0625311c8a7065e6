// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "historytable.h"
#include "numberboxes.h"

#include <QString>

#include <optional>

namespace pikodane {

class UniformRandom;

// The path of the history file: "zenhonsuji.csv" in the folder "data" under the
// working directory, relative, so that opening it never decodes the working folder's
// name (which need not be valid in the system's encoding); with Qt's '/' separators.
// Messages show it absolute, with the platform's own.
[[nodiscard]] QString historyFilePath();

// Fills boxes 0 to 5, in this order, from `table`: box 0 takes one candidate of random();
// box k takes candidates until one differs numerically from every one of boxes 0 to
// k - 1, read back from `boxes` (a text that is not a number matches nothing).
// `current` is left at the last candidate taken. checkDrawable(table) must have passed,
// so that six different numbers exist and the tries for every box come to an end.
void drawNumbers(const HistoryTable &table, qint16 &current, NumberBoxes &boxes,
                 UniformRandom &generator);

// The command behind 「当たれ！！」: reloads `table` from `historyPath`, then fills boxes
// 0 to 5 with six different numbers taken from random cells of the table, keeping
// `current` as the last candidate taken.
// Returns nothing on success; otherwise the message to show the user (see
// historyErrorMessage), and then the boxes have not been touched: when the file cannot
// be read, holds a faulty field or record count, or offers fewer than six different
// numbers in columns 0 to 4.
[[nodiscard]] std::optional<QString> drawCommand(HistoryTable &table, qint16 &current,
                                                 NumberBoxes &boxes, UniformRandom &generator,
                                                 const QString &historyPath);

} // namespace pikodane
