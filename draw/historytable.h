// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <array>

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

} // namespace pikodane
