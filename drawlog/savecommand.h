// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace pikodane {

// The path of the log: "seve.txt" in the working directory.
[[nodiscard]] QString logFilePath();

// The command behind 保存(&S) / Ctrl+S: appends one line with `now`, the six box texts
// and the note to the log at `logPath`.
// Returns nothing on success; otherwise the message to show the user, and then the
// log is exactly as it was before.
[[nodiscard]] std::optional<QString> saveCommand(const std::array<QString, 6> &boxes,
                                                 const QString &note, const QDateTime &now,
                                                 const QString &logPath);

} // namespace pikodane
