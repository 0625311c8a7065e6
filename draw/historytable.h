// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

namespace pikodane {

// The past draws read from the history file: one row per record, six numbers a row.
// Only rows 0 .. rowCount - 1 are meaningful; rows above may still hold an earlier,
// longer load.
struct HistoryTable
{
    static constexpr int maxRows = 201;
    static constexpr int columns = 6;
    // The draw chooses from the first five columns only; the sixth is never drawn.
    static constexpr int drawnColumns = 5;

    std::array<std::array<qint16, columns>, maxRows> cells{};
    qint16 rowCount = 0;
};

// Calls `visit(value)` for the cells of columns 0 to 4 of the loaded rows, the ones the
// draw chooses from, row by row.
template<typename Visit> void forEachDrawnCell(const HistoryTable &table, Visit &&visit)
{
    const int rows = std::clamp<int>(table.rowCount, 0, HistoryTable::maxRows);
    for (int row = 0; row < rows; ++row) {
        const auto &cells = table.cells[static_cast<std::size_t>(row)];
        std::for_each(cells.begin(), cells.begin() + HistoryTable::drawnColumns, visit);
    }
}

} // namespace pikodane
