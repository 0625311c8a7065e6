// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// A durable append that either adds all its bytes at the end of a file or leaves the file
// as it was, also when several programs append to the same file at once. appendfile.cpp
// holds it for every system, over the calls of systemfile.h.

#include <QByteArrayView>
#include <QString>

#include <optional>

#include "filetype.h"
#include "scopedfault.h"

namespace pikodane {

// The step of an append that failed.
enum class AppendStep
{
    Open,  // creating or opening the file, or reading its size or its last byte
    Lock,  // taking the file for this append alone
    Write, // writing the bytes
    Sync,  // flushing them to the disk (where a full disk often shows)
};

// What the system said, sorted into the cases the user can do something about.
enum class AppendProblem
{
    Other,
    NotAFile,          // the path names a folder, terminal, pipe, device, socket or the like
    FolderMissing,     // the folder the file should be in does not exist
    LogNotWritable,    // the file exists and may not be written
    FolderNotWritable, // the file is missing and its folder refuses a new file
    AccessDenied,      // no permission, and which of the two lacks it cannot be told
    NoReadPermission,  // the file may be written but not read (its last byte is read)
    ReadOnlyAttribute, // the file has the read-only attribute (Windows)
    ReadOnly,          // a read-only file system or medium
    DiskFull,          // no space left (or over quota)
    TooLarge,          // the file would pass the size limit of the process or file system
    InUse,             // another program holds it open and does not share it (Excel)
    Locked,            // another save holds it locked for longer than a save takes
};

struct AppendFailure
{
    AppendStep step = AppendStep::Open;
    AppendProblem problem = AppendProblem::Other;
    // errno, or GetLastError() on Windows; 0 when the system reported no error (a file
    // that is not a regular one, a lock that stayed taken).
    int systemError = 0;
    FileType type = FileType::Regular; // for NotAFile: what stands at the path
    // True when the file is byte for byte as it was before the append: nothing was
    // written, or what was written has been cut off again. False only when cutting
    // back failed too; then cutBackError says why.
    bool unchanged = true;
    int cutBackError = 0;
    // The append created the file and could not remove it again: it stays, empty.
    // removeError says why it could not be removed.
    bool leftEmptyFile = false;
    int removeError = 0;
    // False when there was no file before the append; then there is none after it either,
    // unless leftEmptyFile.
    bool fileExisted = true;
};

// How long an append waits for another program's append to the same file to end.
inline constexpr int lockWaitMilliseconds = 2000;

// Appends `bytes` to the end of the file at `path`, creating the file when it is
// missing, in one piece, and syncs it to the disk before returning. `path` is opened as
// given, so a relative one is resolved by the system against the working folder.
// While it appends, it holds the file locked against every other append (waiting up to
// lockWaitMilliseconds for one that runs, and following the name to a new file when the
// one it waits for is replaced), so appends from several programs never mix.
// If the file ends in a lone CR, an LF goes first, and if it ends in anything else but
// LF, a CR LF, so that the bytes start a line of their own; that last byte is the only
// one ever read.
// The process's file size limit is checked, and the room for the bytes reserved on the
// disk, before the first byte is written. Where the file system reserves room (ext4,
// xfs, btrfs, tmpfs; NTFS), a full disk or the limit is found then and leaves the file
// untouched; where it cannot (ext2, ext3, FUSE passthrough and the like), the full disk
// is found by the write, and what the call wrote is cut back to the size before it. A
// reservation that failed, or that a call killed before it wrote left behind, is given
// back, so that a refused append leaves the disk's free space as it was. After any write
// that was attempted and failed, the file is cut back, and a file that the call created
// is removed again. Nothing before that size is ever rewritten or shortened.
// SIGTERM, SIGHUP and SIGINT wait until the file is closed: a polite end leaves no part
// of a line. SIGKILL or a power loss during the write can: the kernel may have put part
// of the bytes into the file, cut where they cross a 4 KiB boundary of the file (even
// for short bytes), or where the disk ran full on a file system that cannot reserve. The
// next append starts its own line after such a fragment.
// Only regular files are written; nothing here waits for a terminal, pipe or device.
[[nodiscard]] std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes);

// A failure that appendToFile makes up on purpose, so that tests can check what
// happens when a write or a sync fails halfway. Only tests set one.
struct AppendFault
{
    AppendStep step = AppendStep::Write; // Write or Sync
    // For Write: the number of bytes that reach the file (in short writes) before the
    // write fails as if the disk were full. For Sync: the sync fails with an I/O error
    // after all bytes are written.
    qint64 bytesBeforeFailure = 0;
    bool cutBackFails = false; // the cut-back after the failure fails as well
    // For Write: the failing write itself writes those bytes and then reports that it
    // wrote none, as a failed WriteFile may.
    bool reportsNoneWritten = false;
};

// Sets the fault for the appends made while it lives; for tests only.
using ScopedAppendFault = ScopedFault<AppendFault>;

} // namespace pikodane
