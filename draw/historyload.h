// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "historytable.h"
#include "readfile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pikodane {

// Why a history could not be loaded, or cannot be drawn from.
enum class HistoryErrorKind
{
    Missing,          // nothing at the path
    CannotOpen,       // something is there but cannot be read as a file: see problem
    ReadFailed,       // reading stopped with an error: see problem
    KeepsChanging,    // another program rewrote the file during every read of it
    Utf16,            // the file starts with a UTF-16 byte-order mark (FF FE or FE FF)
    EmptyField,       // nothing between two commas, or between a comma and the line end
    StrayComma,       // a comma that ends a line after its six numbers
    NotAnInteger,     // text: the field
    TabSeparated,     // a field with a tab inside, where a comma belongs; text: the field
    OutOfRange,       // an integer outside -32768 .. 32767; text: the field
    EndsInsideRecord, // the file ends before the sixth field of a record; text: its fields
    TooManyRecords,   // a 202nd record starts; text: its first field
    TooLarge,         // more than maxHistoryBytes without any other error
    TooFewNumbers,    // fewer than six different numbers to draw; text: those numbers
};

struct HistoryError
{
    HistoryErrorKind kind = HistoryErrorKind::Missing;
    int line = 0;  // 1-based line of the offending text, 0 where there is none
    QString text;  // the offending text, shortened to a readable length
    int count = 0; // EmptyField, StrayComma, NotAnInteger, TabSeparated, OutOfRange: the
                   // 1-based column on its line;
                   // EndsInsideRecord: fields read of the last record;
                   // TooManyRecords: the records read (maxRows);
                   // TooFewNumbers: the different numbers found; TooLarge: the byte limit
    // CannotOpen, ReadFailed: why, and the system's code (0 where it gave none).
    ReadProblem problem = ReadProblem::Other;
    FileType fileType = FileType::Regular; // NotAFile: what stands at the path
    int systemError = 0;
    // The first control, format character (bidi marks among them) or lone surrogate of the
    // offending text, which `text` shows as U+FFFD; none where there is none (U+0000, a
    // NUL, is one).
    std::optional<char32_t> hiddenCharacter = std::nullopt;
    // EndsInsideRecord, TooManyRecords: the first line before the error that holds other
    // than six numbers, where the records began to run out of step with the lines, and
    // how many it holds; 0 where every line held six.
    int unevenLine = 0;
    int unevenLineCount = 0;
    friend bool operator==(const HistoryError &, const HistoryError &) = default;
};

// A real history is a few kilobytes; reading gives up after this many bytes, so that a
// huge file of blank lines is refused as quickly as one of numbers.
inline constexpr qint64 maxHistoryBytes = qint64{1} << 20;

// Opens the file at `path` without blocking (see readFileStart: a pipe, socket, device or
// folder is refused at once), reads at most its first maxHistoryBytes + 1 bytes in one go,
// closes it again and parses them with parseHistory. The bytes are never partly what
// another program wrote during the read (see readFileStart: KeepsChanging where every read
// differs from the one before).
// A relative path is taken from the working folder, whose name is never decoded.
[[nodiscard]] std::optional<HistoryError> loadHistoryFile(const QString &path, HistoryTable &table);

// Parses `bytes`, the first bytes of a history file (at most maxHistoryBytes + 1 of them:
// one byte more than the limit says the file is too large), into `table`, from row 0, in one
// pass that stops at the first error.
// A record is the next six fields, whatever the lines; a comma or a line end (LF, CR LF or
// CR) closes a field. Blanks (space, tab) around a number, blank lines, a UTF-8 byte-order
// mark at the very start and a missing final line end are accepted; more than
// maxHistoryBytes without an error is TooLarge. An offending field is quoted as UTF-8
// where it is valid UTF-8, otherwise as code page 932 (what spreadsheet software on
// Japanese Windows saves), on every system.
// On error, table.rowCount is the number of complete records read before it (0 when the
// file could not be opened or read).
[[nodiscard]] std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table);

// TooFewNumbers when columns 0 to 4 of the loaded rows hold fewer than six different
// numbers, so that six different boxes could never be drawn (no rows is such a case).
[[nodiscard]] std::optional<HistoryError> checkDrawable(const HistoryTable &table);

} // namespace pikodane
