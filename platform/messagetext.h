// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Small pieces that the history's and the save's messages share. They call no system;
// they live here because both message libraries may use platform/.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace pikodane {

// `pattern` with %1 to %9 replaced by the texts of `args`, in one pass, so that a text that
// holds "%2" itself is never replaced again (QString::arg warns for every placeholder a
// pattern lacks, and a table's patterns use some of the arguments only).
[[nodiscard]] QString fillIn(QStringView pattern, std::initializer_list<QStringView> args);

// The row of a message table that `matches`, or `fallback` (one of its rows) where none
// does: the one lookup of the history's and the save's tables.
template<typename Row, std::size_t N, typename Matches>
[[nodiscard]] const Row &rowOf(const Row (&table)[N], Matches matches, const Row &fallback)
{
    const Row *const found = std::find_if(std::begin(table), std::end(table), matches);
    return found == std::end(table) ? fallback : *found;
}

// A character as a message names it by its code: 「U+202E」, 「U+1F600」.
[[nodiscard]] QString codePointText(char32_t code);

} // namespace pikodane
