// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The one place where the program talks to the operating system's files: a durable
// append that either adds all its bytes at the end of a file or leaves the file as it
// was. appendfile_posix.cpp and appendfile_win.cpp implement it; the build picks one.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pikodane {

// The step of an append that failed.
enum class AppendStep
{
    Open,  // creating or opening the file, or reading its size
    Write, // writing the bytes
    Sync,  // flushing them to the disk (where a full disk often shows)
};

// What the system said, sorted into the cases the user can do something about.
enum class AppendProblem
{
    Other,
    IsFolder,       // the path names a folder
    NotRegularFile, // the path names a pipe, socket or the like
    FolderMissing,  // the folder the file should be in does not exist
    AccessDenied,   // no permission to create or write it
    ReadOnly,       // a read-only file system or medium
    DiskFull,       // no space left (or over quota)
    InUse,          // another program holds it locked (Windows)
};

struct AppendFailure
{
    AppendStep step = AppendStep::Open;
    AppendProblem problem = AppendProblem::Other;
    int systemError = 0;   // errno, or GetLastError() on Windows
    QString systemMessage; // the system's own text for systemError
    // True when the file is byte for byte as it was before the append: nothing was
    // written, or what was written has been cut off again. False only when cutting
    // back failed too; then cutBackMessage says why.
    bool unchanged = true;
    QString cutBackMessage;
};

// Appends `bytes` to the end of the file at `path`, creating the file when it is
// missing, in one piece, and syncs it to the disk before returning. On failure the
// file is cut back to its size before the call (and stays as created if it was new
// and empty). Nothing before that size is ever read, rewritten or shortened.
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
};

// The fault in force; none unless a test has set one.
[[nodiscard]] const std::optional<AppendFault> &appendFault();

// Sets the fault for the appends that follow until it is reset; for tests only.
class ScopedAppendFault
{
public:
    explicit ScopedAppendFault(AppendFault fault);
    ~ScopedAppendFault();
    ScopedAppendFault(const ScopedAppendFault &) = delete;
    ScopedAppendFault &operator=(const ScopedAppendFault &) = delete;

private:
    std::optional<AppendFault> m_previous;
};

} // namespace pikodane
