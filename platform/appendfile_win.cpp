// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appendfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

#include "win32.h"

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
    case ERROR_FILE_TOO_LARGE:
        return AppendProblem::TooLarge;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

AppendFailure failure(AppendStep step, DWORD error, const QString &path)
{
    AppendFailure f;
    f.step = step;
    f.problem = problemOf(error, path);
    f.systemError = static_cast<int>(error);
    return f;
}

class FileHandle
{
public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~FileHandle() { reset(); }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    [[nodiscard]] HANDLE get() const { return m_handle; }
    void setLocked() { m_locked = true; }
    // Windows may release a lock some time after the handle closes; unlock first.
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (m_locked) {
            OVERLAPPED whole = {};
            UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole);
            m_locked = false;
        }
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
    bool m_locked = false;
};

// The log, opened, locked and not on its way out.
struct LockedLog
{
    FileHandle file;
    bool created = false;
    LARGE_INTEGER size = {}; // its size under the lock, before the append
};

AppendFailure lockStayedTaken(const QString &path)
{
    AppendFailure f = failure(AppendStep::Lock, ERROR_LOCK_VIOLATION, path);
    f.systemError = 0;
    return f;
}

FileKind kindOf(DWORD type)
{
    switch (type) {
    case FILE_TYPE_CHAR:
        return FileKind::Device;
    case FILE_TYPE_PIPE:
        return FileKind::Pipe;
    default:
        return FileKind::Other;
    }
}

// Opens and locks the log. FILE_APPEND_DATA adds at the end, FILE_WRITE_DATA lets the
// same handle cut our own partial line off again, FILE_READ_DATA reads the last byte.
// Other copies may open it too; the lock makes them wait for our append to end.
// OPEN_ALWAYS creates the file when it is missing. A file that another copy has marked
// for deletion (the empty file its failed first save created) is let go and opened again.
std::optional<AppendFailure> openAndLock(const QString &path, LockedLog &log)
{
    const QString native = QDir::toNativeSeparators(path);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        log.file.reset(CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()),
                                   FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_DATA |
                                       FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (log.file.get() == INVALID_HANDLE_VALUE)
            return failure(AppendStep::Open, GetLastError(), path);
        log.created = GetLastError() != ERROR_ALREADY_EXISTS;
        const DWORD type = GetFileType(log.file.get());
        if (type != FILE_TYPE_DISK) {
            AppendFailure f;
            f.step = AppendStep::Open;
            f.problem = AppendProblem::NotRegularFile;
            f.kind = kindOf(type);
            return f;
        }

        for (;;) {
            OVERLAPPED whole = {};
            if (LockFileEx(log.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                           MAXDWORD, MAXDWORD, &whole)) {
                log.file.setLocked();
                break;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
                return failure(AppendStep::Lock, error, path);
            if (std::chrono::steady_clock::now() >= deadline)
                return lockStayedTaken(path);
            Sleep(1);
        }

        FILE_STANDARD_INFO standard = {};
        if (!GetFileInformationByHandleEx(log.file.get(), FileStandardInfo, &standard,
                                          static_cast<DWORD>(sizeof standard)))
            return failure(AppendStep::Open, GetLastError(), path);
        if (!standard.DeletePending) {
            log.size = standard.EndOfFile;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return lockStayedTaken(path);
    }
}

// Whether the log ends in something other than LF, so that a new line must start first.
std::optional<AppendFailure> endsInsideLine(const LockedLog &log, const QString &path, bool &inside)
{
    inside = false;
    if (log.size.QuadPart == 0)
        return std::nullopt;
    const LONGLONG at = log.size.QuadPart - 1;
    OVERLAPPED offset = {};
    offset.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    offset.OffsetHigh = static_cast<DWORD>(at >> 32);
    char last = 0;
    DWORD read = 0;
    if (!ReadFile(log.file.get(), &last, 1, &read, &offset))
        return failure(AppendStep::Open, GetLastError(), path);
    inside = read == 1 && last != '\n';
    return std::nullopt;
}

// Cuts the file back to its size before the append; records in `f` whether it worked.
void cutBack(const LockedLog &log, AppendFailure &f)
{
    BOOL done = FALSE;
    const std::optional<AppendFault> &fault = appendFault();
    if (fault && fault->cutBackFails) {
        SetLastError(ERROR_IO_DEVICE);
    } else {
        FILE_END_OF_FILE_INFO end = {};
        end.EndOfFile = log.size;
        done = SetFileInformationByHandle(log.file.get(), FileEndOfFileInfo, &end,
                                          static_cast<DWORD>(sizeof end));
    }
    if (!done) {
        f.unchanged = false;
        f.cutBackError = static_cast<int>(GetLastError());
        return;
    }
    static_cast<void>(FlushFileBuffers(log.file.get()));
}

// Removes the file this append created while it is still empty; it goes when the handle
// closes, and copies waiting for the lock see it marked and open the name again.
void removeCreated(const QString &path, const LockedLog &log, AppendFailure &f)
{
    if (!log.created || !f.unchanged)
        return;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(log.file.get(), &size) || size.QuadPart != 0)
        return;
    const QString native = QDir::toNativeSeparators(path);
    if (!DeleteFileW(reinterpret_cast<const wchar_t *>(native.utf16()))) {
        f.leftEmptyFile = true;
        f.removeError = static_cast<int>(GetLastError());
    }
}

} // namespace

std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes)
{
    LockedLog log;
    if (auto f = openAndLock(path, log))
        return f;

    const auto failed = [&](AppendFailure f, bool wrote) {
        if (wrote)
            cutBack(log, f);
        removeCreated(path, log, f);
        return f;
    };

    bool newLineFirst = false;
    if (auto f = endsInsideLine(log, path, newLineFirst))
        return failed(*f, false);
    QByteArray joined;
    if (newLineFirst)
        joined = QByteArray("\r\n").append(bytes);
    const QByteArrayView data = newLineFirst ? QByteArrayView(joined) : bytes;

    const std::optional<AppendFault> &fault = appendFault();
    const qsizetype total = data.size();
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
            if (!WriteFile(log.file.get(), data.data() + written, chunk, &done, &atEnd))
                error = GetLastError();
            else if (done == 0)
                error = ERROR_WRITE_FAULT;
        }
        // Windows may have written part of a chunk; the lock keeps every other copy out,
        // so cutting back removes only what this call added.
        if (error != ERROR_SUCCESS)
            return failed(failure(AppendStep::Write, error, path), true);
        written += static_cast<qsizetype>(done);
    }

    // A cached write reports success on a full disk; this is where it shows.
    BOOL flushed = FALSE;
    if (fault && fault->step == AppendStep::Sync)
        SetLastError(ERROR_IO_DEVICE);
    else
        flushed = FlushFileBuffers(log.file.get());
    if (!flushed)
        return failed(failure(AppendStep::Sync, GetLastError(), path), true);
    return std::nullopt;
}

void ignoreFileSizeLimitSignal()
{
    // Windows has no such signal: a file that cannot grow gives ERROR_FILE_TOO_LARGE.
}

} // namespace pikodane
