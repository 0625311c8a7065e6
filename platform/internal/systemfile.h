// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The few calls on the system's files that the append (appendfile.cpp) and the history's
// read (readfile.cpp) are made of, and the two helpers that the error sorting shares with
// them (typeOfMode, nativeName). systemfile_posix.cpp and systemfile_win.cpp implement them;
// the build picks one. Only the platform layer includes this header.
//
// Every call that can fail returns the system's error code, errno or GetLastError(), or 0
// on success; what it finds out comes back in its reference parameters.

#include "problems.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <string>

namespace pikodane::sys {

// One open file. Closing it (the destructor) releases its lock too.
class File
{
public:
    File();
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Opens `path` for reading from its start, never waiting (a named pipe without a
    // writer, a device), and keeps it open only when `type`, what it turned out to be, is
    // Regular.
    int openForReading(const QString &path, FileType &type);
    // Opens `path` for reading and appending, creating it when it is missing (through a
    // symbolic link to nothing, the file it names; `created` says so), never waiting, and
    // keeps it open only when `type` is Regular. Something at the path that is not a
    // regular file is looked at without being opened.
    int openForAppending(const QString &path, FileType &type, bool &created);

    // Takes the lock of the whole file for this process, without waiting; `taken` says
    // whether it was free.
    int tryLock(bool &taken);
    // Whether `path` still names this open file: another program may have replaced or
    // removed it since it was opened.
    [[nodiscard]] bool isNamedBy(const QString &path) const;
    int size(qint64 &bytes) const;
    // Reads up to `length` bytes at the current position; `got` is 0 at the end.
    int read(char *into, qint64 length, qint64 &got);
    // Goes back to the start of the file, for the next read to read it again.
    int rewind();
    // Reads the byte at `offset`.
    int readByte(qint64 offset, char &byte) const;
    // Reads up to `length` bytes at `offset`; `got` is less only at the end of the file.
    int readAt(qint64 offset, char *into, qint64 length, qint64 &got) const;
    // Makes sure `length` more bytes after `size` fit on the disk and within the size
    // limits of the file and the process, without changing the file's size. An error means
    // they do not fit; then the room that this call got is given back (unreserve). Without
    // one, `reserved` says whether the room is now the file's, or the file system cannot
    // reserve and only the write shows whether they fit.
    int reserve(qint64 size, qint64 length, bool &reserved);
    // Gives back the room that the last reserve(size, ...) got, as long as the file is
    // still `size` bytes long and holds more than before it: for an append that reserved
    // and then wrote nothing. Where the system can give back only all room past the end
    // (POSIX), room that the file held before goes with it.
    void unreserve(qint64 size);
    // One write at the end of the file; `written` may be less than `length`.
    int write(const char *from, qint64 length, qint64 &written);
    // Flushes the file's data and size to the medium, and the folder's entry of a file
    // that this open created.
    int sync();
    // Cuts the file back to `size`, and gives back any room held beyond it.
    int truncate(qint64 size);
    // Removes the file that this open created, if it is still empty and still has the
    // name it was created under.
    int removeCreated();
    // Whether this open file is one that the system makes up (under /proc, say), whose
    // errors on a read mean that it refuses a plain read, not that a disk failed.
    [[nodiscard]] bool isMadeUpBySystem() const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

// The cut-back of an append that wrote part or all of `written` and then failed: cuts `file`
// back to `size`, its size before, only when all that it holds past `size` is the start of
// `written`. When another program appended meanwhile without the lock, before or after these
// bytes, nothing is cut and `left` says so: cutting would take its bytes too. Made of the
// calls above, once for every system (appendfile.cpp).
int cutBack(File &file, qint64 size, QByteArrayView written, bool &left);

#ifndef _WIN32
// What a file's mode (st_mode) says it is.
[[nodiscard]] FileType typeOfMode(unsigned int mode);
#endif

#ifdef _WIN32
// The name that Windows is given for `path`: its long form where the path is longer than
// the plain form takes.
[[nodiscard]] std::wstring nativeName(const QString &path);
#endif

} // namespace pikodane::sys
