// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// A table of history files that cannot be read, shared by tst_historyload and by
// tst_historyload_unix, which adds the cases only Unix can make (pipes, sockets, devices,
// symbolic links, permissions).

#include "historyload.h"
#include "readfile.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(pikodane::HistoryErrorKind)
Q_DECLARE_METATYPE(pikodane::ReadProblem)
Q_DECLARE_METATYPE(pikodane::FileType)

namespace pikodane::test {

// The history's path, relative to the working folder, as the program opens it.
inline const QString historyPath = QStringLiteral("data/zenhonsuji.csv");

// The name of a system code as a test expects it; empty for 0 (no code).
[[nodiscard]] QString codeName(int code);

// The columns of a table of file errors: "make" (std::function<bool()>, makes the case in
// an empty working folder), "kind", "problem", "type", "systemError" (the code's name; empty:
// none) and "heldToPermissions" (whether the case needs the file permissions to hold).
void addFileErrorColumns();

// Makes the row's case in an empty working folder, loads the history from there and checks
// the error, and that no row of the table counts.
void checkFileError();

} // namespace pikodane::test
