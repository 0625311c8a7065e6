// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appendfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace pikodane {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED ("the storage quota was exceeded"), which the Windows SDK
// defines but MinGW-w64's headers lack.
constexpr DWORD diskQuotaExceeded = 1295;

AppendProblem problemOf(DWORD error, const QString &path)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        // Windows says "access denied" for a folder too.
        return QFileInfo(path).isDir() ? AppendProblem::IsFolder : AppendProblem::AccessDenied;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return AppendProblem::FolderMissing;
    case ERROR_WRITE_PROTECT:
        return AppendProblem::ReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case diskQuotaExceeded:
        return AppendProblem::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

// The system's text for `error`, in the language of the user's Windows.
QString systemMessageOf(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString text;
    if (length > 0 && buffer != nullptr)
        text = QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).trimmed();
    LocalFree(buffer);
    if (text.isEmpty())
        text = QStringLiteral("Windows error %1").arg(error);
    return text;
}

AppendFailure failure(AppendStep step, DWORD error, const QString &path)
{
    AppendFailure f;
    f.step = step;
    f.problem = problemOf(error, path);
    f.systemError = static_cast<int>(error);
    f.systemMessage = systemMessageOf(error);
    return f;
}

class FileHandle
{
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    [[nodiscard]] HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Cuts the file back to `size` after a failed append; records in `f` whether it worked.
void cutBack(HANDLE file, LARGE_INTEGER size, AppendFailure &f)
{
    BOOL done = FALSE;
    const std::optional<AppendFault> &fault = appendFault();
    if (fault && fault->cutBackFails) {
        SetLastError(ERROR_IO_DEVICE);
    } else {
        FILE_END_OF_FILE_INFO end = {};
        end.EndOfFile = size;
        done = SetFileInformationByHandle(file, FileEndOfFileInfo, &end,
                                          static_cast<DWORD>(sizeof end));
    }
    if (!done) {
        f.unchanged = false;
        f.cutBackMessage = systemMessageOf(GetLastError());
        return;
    }
    static_cast<void>(FlushFileBuffers(file));
}

} // namespace

std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes)
{
    const QString native = QDir::toNativeSeparators(path);
    // FILE_APPEND_DATA to add at the end, FILE_WRITE_DATA so that the same handle can
    // cut our own partial line off again, FILE_READ_ATTRIBUTES for the size. Others
    // may read the log meanwhile, but not write it, so the size read below stays the
    // end of what was there before. OPEN_ALWAYS creates the file when it is missing.
    const FileHandle file(
        CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()),
                    FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return failure(AppendStep::Open, GetLastError(), path);
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        AppendFailure f = failure(AppendStep::Open, ERROR_BAD_FILE_TYPE, path);
        f.problem = AppendProblem::NotRegularFile;
        return f;
    }
    LARGE_INTEGER oldSize = {};
    if (!GetFileSizeEx(file.get(), &oldSize))
        return failure(AppendStep::Open, GetLastError(), path);
    const std::optional<AppendFault> &fault = appendFault();

    const qsizetype total = bytes.size();
    qsizetype written = 0;
    while (written < total) {
        DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(total - written, qsizetype{1} << 30));
        DWORD error = ERROR_SUCCESS;
        DWORD done = 0;
        if (fault && fault->step == AppendStep::Write &&
            fault->bytesBeforeFailure - written < static_cast<qint64>(chunk)) {
            const qint64 allowed = fault->bytesBeforeFailure - written;
            if (allowed <= 0)
                error = ERROR_DISK_FULL;
            else
                chunk = static_cast<DWORD>(allowed);
        }
        if (error == ERROR_SUCCESS) {
            // An offset of all ones writes at the current end of the file.
            OVERLAPPED atEnd = {};
            atEnd.Offset = 0xFFFFFFFF;
            atEnd.OffsetHigh = 0xFFFFFFFF;
            if (!WriteFile(file.get(), bytes.data() + written, chunk, &done, &atEnd))
                error = GetLastError();
            else if (done == 0)
                error = ERROR_WRITE_FAULT;
        }
        if (error != ERROR_SUCCESS) {
            // Nobody else writes while the handle is open, so cutting back removes
            // only what this call may have added, even if Windows wrote part of a chunk.
            AppendFailure f = failure(AppendStep::Write, error, path);
            cutBack(file.get(), oldSize, f);
            return f;
        }
        written += static_cast<qsizetype>(done);
    }

    // A cached write reports success on a full disk; this is where it shows.
    BOOL flushed = FALSE;
    if (fault && fault->step == AppendStep::Sync)
        SetLastError(ERROR_IO_DEVICE);
    else
        flushed = FlushFileBuffers(file.get());
    if (!flushed) {
        AppendFailure f = failure(AppendStep::Sync, GetLastError(), path);
        cutBack(file.get(), oldSize, f);
        return f;
    }
    return std::nullopt;
}

} // namespace pikodane
