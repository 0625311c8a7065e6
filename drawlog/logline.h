// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cp932.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

namespace pikodane {

// The date as the log writes it on every system: four-digit year, two-digit month and
// day, with slashes (2026/01/05).
[[nodiscard]] QString logDateText(QDate date);

// The time of day as the log writes it on every system: hours without a leading zero,
// two-digit minutes and seconds, with colons (9:05:03).
[[nodiscard]] QString logTimeText(QTime time);

// One line of the log, with its CR LF: "日付：", the date and the time of `now` (one
// reading of the clock), "番号：", each box text followed by ",", and the note.
[[nodiscard]] QString logLine(const std::array<QString, 6> &boxes, const QString &note,
                              const QDateTime &now);

// The first character of a box text or the note that the log cannot hold: one that
// code page 932 lacks or refuses (see encodeCp932), or a line break, which would split
// the one line of a save.
[[nodiscard]] std::optional<UnsavableCharacter> firstUnsavable(QStringView field);

// A character that the log cannot hold, and the text it is in.
struct UnsavableField
{
    int field = 0; // 0 to 5: the number boxes; 6: the note
    UnsavableCharacter character;
};

struct LogLineBytes
{
    QByteArray bytes; // logLine in code page 932; empty when nothing can be saved
    std::optional<UnsavableField> unsavable; // the first text, in box order, that cannot be
    bool converterMissing = false;           // there is no code page 932 converter (see Cp932Text)
};

// logLine(boxes, note, now) in code page 932, byte for byte as encodeCp932 gives it, with
// each text encoded once: each box text and the note is checked as firstUnsavable does
// while it is encoded, and the encoded pieces are joined.
[[nodiscard]] LogLineBytes encodeLogLine(const std::array<QString, 6> &boxes, const QString &note,
                                         const QDateTime &now);

} // namespace pikodane
