// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace pikodane {

struct HistoryError;

// The message for the user: names the file at `path` by its full path (see shownPath: a
// relative path is taken from the working folder as it was at start) and, where there is
// one, the line and the offending text. One sentence a line, the path on a line of its own.
[[nodiscard]] QString historyErrorMessage(const HistoryError &error, const QString &path);

// The example history installed with the program (share/pikodane/zenhonsuji.csv beside
// the program's folder), for the message of a missing history; empty where there is none.
[[nodiscard]] QString sampleHistoryPath();

} // namespace pikodane
