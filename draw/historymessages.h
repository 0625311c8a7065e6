// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace pikodane {

struct HistoryError;
struct StartPlace;

// The message for the user: names the file at `path` by its full path (see shownPath: a
// relative path is taken from the working folder as it was at start) and, where there is
// one, the line and the offending text. One sentence a line, the path on a line of its own.
[[nodiscard]] QString historyErrorMessage(const HistoryError &error, const QString &path);

// The message of a history missing at `path`, for a program started as `place` says: where
// it looked, what that place means (or where to start the program instead), and, where the
// history belongs there, where the sample history `sample` lies (empty: none).
// `folderMissing`: the history's folder itself is missing too. historyErrorMessage gives
// this with the running system's facts.
[[nodiscard]] QString missingHistoryMessage(const QString &path, const StartPlace &place,
                                            const QString &sample, bool folderMissing);

// The example history installed with the program, for the message of a missing history;
// empty where there is none. On Linux share/pikodane/zenhonsuji.csv beside the program's
// folder, on Windows example\zenhonsuji.csv in it.
[[nodiscard]] QString sampleHistoryPath();

} // namespace pikodane
