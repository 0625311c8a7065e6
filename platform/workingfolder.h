// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The working folder as it was when the program started, for messages. The program opens
// its two files by relative paths, so the system resolves them whatever bytes the folder's
// name is made of; a message shows the full path, and that must not depend on the folder
// still being there: once it has been deleted or moved, the system can no longer name it.

#include <QString>

namespace pikodane {

// Takes the working folder's path from the system; the program calls it once at start.
// It reads no file. Until it is called, the current working folder is used.
void rememberWorkingFolder();

// `path` as a message shows it: a relative path is taken from the remembered working
// folder; the result is absolute, cleaned, with the platform's own separators. Where the
// system cannot tell the working folder's path (deeper than it can name), the result says
// so, and names `path` within the working folder.
[[nodiscard]] QString shownPath(const QString &path);

} // namespace pikodane
