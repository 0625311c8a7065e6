#pragma once

#include "draw/historytable.h"
#include "draw/numberboxes.h"

#include <QString>

#include <optional>

namespace pikodane {

class UniformRandom;

// The path of the history file: "zenhonsuji.csv" in the folder "data" under the
// working directory, written with the platform's separators.
[[nodiscard]] QString historyFilePath();

// The command behind 「当たれ！！」: reloads `table` from `historyPath`, then fills boxes
// 0 to 5 with six different numbers taken from random cells of the table, keeping
// `current` as the last candidate taken.
// Returns nothing on success; otherwise the message to show the user, and then the
// boxes have not been touched.
[[nodiscard]] std::optional<QString> drawCommand(HistoryTable &table, qint16 &current,
                                                 NumberBoxes &boxes, UniformRandom &generator,
                                                 const QString &historyPath);

} // namespace pikodane
