// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The operating system's own code page 932 converter, for a Qt built without ICU (as Qt
// builds for Windows may be). The platform layer has it: cp932_system_win.cpp
// implements it with the Win32 call, cp932_system_none.cpp says that other systems have
// none; the build picks one. encodeCp932 in cp932.cpp decides which converter is used.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace pikodane {

// Whether this system has a code page 932 converter of its own.
[[nodiscard]] bool hasSystemCp932();

// `text`, which holds no lone surrogate, in code page 932 through the system's converter,
// with no substitutes: nullopt when any character of `text` has no code of its own there
// (a character that would only be written as a look-alike counts as having none), or
// when the system has no such converter.
[[nodiscard]] std::optional<QByteArray> encodeSystemCp932(QStringView text);

// `bytes` read as code page 932 through the system's converter, a byte it cannot read
// given as a substitute; nullopt when the system has no such converter. For messages that
// quote a history saved by Windows software.
[[nodiscard]] std::optional<QString> decodeSystemCp932(QByteArrayView bytes);

} // namespace pikodane
