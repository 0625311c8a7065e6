// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The sorting of the system's error codes into the cases the user can do something about,
// and the codes the platform layer itself reports. Each system's file holds them beside
// that system's code names: systemerror_posix.cpp and systemerror_win.cpp. Only the
// platform layer includes this header.

#include "problems.h"

#include <QString>

namespace pikodane::sys {

// Why an append failed with `error` at `path`, errno or GetLastError(); for NotAFile,
// `type` says what stands at the path.
[[nodiscard]] AppendProblem appendProblemOf(int error, const QString &path, FileType &type);
// Why opening the file at `path` for reading failed with `error`; for NotAFile, `type`
// says what stands at the path.
[[nodiscard]] ReadProblem openProblemOf(int error, const QString &path, FileType &type);
// Why a read of an open regular file failed with `error`: a disk's error, or a file that
// the system makes up and that refuses a plain read.
[[nodiscard]] ReadProblem readProblemOf(int error, bool madeUpBySystem);

// The codes the layer itself reports.
[[nodiscard]] int ioErrorCode();   // EIO, ERROR_IO_DEVICE: a made-up failing read or sync
[[nodiscard]] int diskFullCode();  // ENOSPC, ERROR_DISK_FULL: a made-up failing write
[[nodiscard]] int zeroWriteCode(); // a write that wrote nothing and said no error

} // namespace pikodane::sys
