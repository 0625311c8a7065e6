// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// System error codes as the user may see them in a message, after the program's own
// Japanese reason: errno on POSIX, GetLastError() on Windows. systemerror_posix.cpp and
// systemerror_win.cpp implement it; the build picks one.

#include <QString>

namespace pikodane {

// The code's symbolic name, "EACCES" or "ERROR_ACCESS_DENIED"; the number in decimal for
// a code without a name known here.
[[nodiscard]] QString systemErrorName(int code);

// The detail a message may add to its Japanese reason: the system's own text for `code`
// where that text is Japanese (the user's locale is Japanese), otherwise the code's name,
// so that no English sentence reaches the user.
[[nodiscard]] QString systemErrorDetail(int code);

} // namespace pikodane
