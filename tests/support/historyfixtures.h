// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// History files that the tests and the benchmarks build alike.

#include "historytable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pikodane::fixtures {

// One number (7) in 1000 of the 1005 cells of columns 0 to 4, five others once each.
inline QByteArray skewedHistory()
{
    QByteArray text;
    for (int r = 0; r < HistoryTable::maxRows; ++r) {
        for (int c = 0; c < HistoryTable::drawnColumns; ++c)
            text += (r == c * 50 ? QByteArray::number(c + 1) : QByteArray("7")) + ",";
        text += "43\r\n";
    }
    return text;
}

// Writes `size` bytes of `pattern` over and over, with no line end, to the file at
// `path` (replacing it), a mebibyte at a time so that memory stays small.
inline bool writeRepeated(const QString &path, const QByteArray &pattern, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    while (block.size() < (1 << 20))
        block += pattern;
    block.truncate(1 << 20);
    for (qint64 written = 0; written < size; written += block.size())
        if (file.write(block) != block.size())
            return false;
    return true;
}

} // namespace pikodane::fixtures
