// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace pikodane {

// The path of the log: "seve.txt", relative, so that it names the file in the working
// folder whatever that folder is called.
[[nodiscard]] QString logFilePath();

// The command behind 保存(&S) / Ctrl+S: appends one line with `now`, the six box texts
// and the note to the log at `logPath`.
// Returns nothing on success; otherwise the message to show the user. The message says
// what kept the line out, the log's full path, and whether the log is exactly as it was
// before (it is, unless even cutting a partial line off again failed). `canShow` tells
// whether the message can show a character as itself (the font has a glyph for it);
// empty: every character can.
[[nodiscard]] std::optional<QString> saveCommand(const std::array<QString, 6> &boxes,
                                                 const QString &note, const QDateTime &now,
                                                 const QString &logPath,
                                                 const std::function<bool(char32_t)> &canShow = {});

} // namespace pikodane
