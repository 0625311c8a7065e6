// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "drawcommand.h"

#include "historyload.h"
#include "historymessages.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <span>

namespace pikodane {

QString historyFilePath()
{
    return QStringLiteral("data/zenhonsuji.csv");
}

void drawNumbers(const HistoryTable &table, qint16 &current, NumberBoxes &boxes,
                 UniformRandom &generator)
{
    std::array<qint16, NumberBoxes::count> shown{};
    for (int box = 0; box < NumberBoxes::count; ++box) {
        // The numbers of boxes 0 .. box - 1, as the boxes show them now.
        std::size_t shownCount = 0;
        for (int earlier = 0; earlier < box; ++earlier) {
            bool ok = false;
            const qint16 number = boxes.number(earlier).trimmed().toShort(&ok, 10);
            if (ok)
                shown[shownCount++] = number;
        }
        const std::span<const qint16> taken(shown.data(), shownCount);
        const auto isTaken = [&taken](qint16 value) {
            return std::find(taken.begin(), taken.end(), value) != taken.end();
        };

        current = random(table, generator);
        while (isTaken(current))
            current = random(table, generator);
        boxes.setNumber(box, QString::number(current));
    }
}

std::optional<QString> drawCommand(HistoryTable &table, qint16 &current, NumberBoxes &boxes,
                                   UniformRandom &generator, const QString &historyPath)
{
    auto error = loadHistoryFile(historyPath, table);
    if (!error)
        error = checkDrawable(table);
    if (error)
        return historyErrorMessage(*error, historyPath);
    drawNumbers(table, current, boxes, generator);
    return std::nullopt;
}

} // namespace pikodane
