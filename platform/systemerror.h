// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// System error codes as the user may see them in a message, after the program's own
// Japanese reason: errno on POSIX, GetLastError() on Windows. systemerror_posix.cpp and
// systemerror_win.cpp name the codes; the build picks one. systemerror.cpp labels them,
// the same on every system.

#include <QString>

namespace pikodane {

// The code's symbolic name, "EACCES" or "ERROR_ACCESS_DENIED"; the number in decimal for
// a code without a name known here.
[[nodiscard]] QString systemErrorName(int code);

// The detail a message adds to its own Japanese reason, in one labelled form under every
// locale and on every system: 「エラーコード：EACCES」. The system's own sentence is never
// used: it repeats the program's reason or contradicts it, and may be English.
[[nodiscard]] QString systemErrorDetail(int code);

} // namespace pikodane
