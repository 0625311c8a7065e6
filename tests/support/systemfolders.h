// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Folders named in the system's own bytes, for TemporaryWorkingDirectory.
// system_posix.cpp and system_win.cpp implement it; the build picks one.

#include <QByteArray>

namespace pikodane::test {

// Makes the folder `name` inside `parent` and enters it as the working folder.
[[nodiscard]] bool enterNewFolder(const QByteArray &parent, const QByteArray &name);

// Removes the folder at `path` with all it holds, whatever bytes the names are made of.
void removeFolder(const QByteArray &path);

} // namespace pikodane::test
