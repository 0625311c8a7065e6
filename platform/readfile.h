// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Reading the start of a file that the user keeps, without ever blocking: the file is
// opened without waiting (a named pipe with no writer, a device), its kind is checked on
// the open handle, and only a plain file on a disk is read. readfile.cpp holds it for every
// system, over the calls of systemfile.h.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "filetype.h"
#include "scopedfault.h"

namespace pikodane {

// What stopped the reading, sorted into the cases the user can do something about.
enum class ReadProblem
{
    Missing,             // nothing at all exists at the path
    BrokenLink,          // a symbolic link to nothing
    NotAFolder,          // a part of the path that must be a folder is a file
    FolderNotSearchable, // a folder on the way may not be opened (no search permission)
    NoReadPermission,    // the file exists but may not be read
    LinkLoop,            // symbolic links that lead round in a circle, or too many of them
    NotAFile,            // the path names a folder, pipe, socket or device: see type
    InUse,               // another program holds it locked (Windows)
    ReadError,           // opened, but reading failed
    KeepsChanging,       // another program rewrote the file during every read of it
    SystemFile,          // a file the system makes up (under /proc, say) that refuses a plain
                         // read (EIO, EINVAL): not a history the user keeps
    Other,               // any other failure to open; systemError says which
};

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

// A failure that readFileStart makes up on purpose, so that tests can check what happens
// when reading a plain file fails halfway (a disk or network error). Only tests set one.
struct ReadFault
{
    // The bytes read before the read fails with the system's I/O error (EIO on POSIX,
    // ERROR_IO_DEVICE on Windows).
    qint64 bytesBeforeFailure = 0;
};

// Sets the fault for the reads made while it lives; for tests only.
using ScopedReadFault = ScopedFault<ReadFault>;

// Another program's write in the middle of readFileStart's read, made up on purpose, so
// that tests can check what is read of a file that an editor rewrites in place meanwhile.
// Only tests set one.
struct ReadChange
{
    qint64 bytesBefore = 0;      // the bytes read before the other program writes
    std::function<void()> write; // what it does, each time a read reaches that point
};

// Sets the change for the reads made while it lives; for tests only.
using ScopedReadChange = ScopedFault<ReadChange>;

} // namespace pikodane
