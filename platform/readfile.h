// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Reading the start of a file that the user keeps, without ever blocking: the file is
// opened without waiting (a named pipe with no writer, a device), its kind is checked on
// the open handle, and only a plain file on a disk is read. readfile.cpp holds it for every
// system, over the calls of systemfile.h.

#include <QByteArray>
#include <QString>

#include <optional>

#include "problems.h"

namespace pikodane {

struct ReadFailure
{
    ReadProblem problem = ReadProblem::Other;
    int systemError = 0; // errno, or GetLastError() on Windows; 0 where the system gave none
    FileType type = FileType::Regular; // for NotAFile: what stands at the path
};

// Opens the file at `path` (relative paths are taken from the working folder without ever
// decoding its name) and reads its first `maxBytes` bytes, or all of it when shorter, into
// `contents` in one go; the file is closed again before returning. A file shorter than
// `maxBytes` is read a second time, and again while two reads in a row differ, so that
// `contents` is never partly what another program wrote during the read (KeepsChanging
// after a few reads that all differ). On failure `contents` is empty.
[[nodiscard]] std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                                       QByteArray &contents);

} // namespace pikodane
