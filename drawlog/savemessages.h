// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The messages of a save that did not happen, one sentence a line: what kept the line out
// of the log first, then the log's full path, the reason, the state the log is in and what
// to do.

#include "cp932.h"

#include <QString>

namespace pikodane {

struct AppendFailure;
struct StartPlace;

// The one text the window's description fixes: nothing has been drawn.
[[nodiscard]] QString nothingDrawnMessage();

// `character` of the box `field` (0 to 5) or of the note (6) cannot be saved. Where it is
// not `shown` as itself (the font has no glyph for it, and it would be an empty box), the
// message names it by its code only.
[[nodiscard]] QString unsavableMessage(int field, const UnsavableCharacter &character,
                                       bool shown = true);

// Neither Qt nor the system can write code page 932.
[[nodiscard]] QString converterMissingMessage();

// The append to the log at `logPath` failed; the path is shown as shownPath gives it.
[[nodiscard]] QString appendFailureMessage(const AppendFailure &failure, const QString &logPath);
// The same, for a program started as `place` says: where its system's menu would save
// instead, and where the zip's copy on Windows works in its own folder.
[[nodiscard]] QString appendFailureMessage(const AppendFailure &failure, const QString &logPath,
                                           const StartPlace &place);

} // namespace pikodane
