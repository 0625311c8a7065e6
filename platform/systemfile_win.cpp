// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include "win32.h"

using namespace Qt::StringLiterals;

namespace pikodane::sys {

namespace {

int codeOf(DWORD error)
{
    return static_cast<int>(error);
}

// The longest path that Windows takes in its plain form, for a folder (MAX_PATH less the
// 12 characters of an 8.3 name), without a manifest that declares the program long-path
// aware.
constexpr qsizetype plainPathLimit = MAX_PATH - 12;

} // namespace

// A path longer than the plain form allows (a working folder deep inside OneDrive, say)
// goes in its long form, \\?\C:\... or \\?\UNC\server\share\...: absolute, with
// backslashes only and no "." or ".." parts, which the system takes as it stands. Shorter
// paths stay as they are, so that they mean what they always meant.
std::wstring nativeName(const QString &path)
{
    const QString plain = QDir::toNativeSeparators(path);
    if (plain.size() < plainPathLimit && !QFileInfo(path).isRelative())
        return plain.toStdWString();
    const QString full =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (full.size() < plainPathLimit || full.startsWith(u"\\\\?\\"_s) ||
        full.startsWith(u"\\\\.\\"_s))
        return plain.toStdWString();
    if (full.startsWith(u"\\\\"_s))
        return (u"\\\\?\\UNC\\"_s + full.mid(2)).toStdWString();
    if (full.size() >= 3 && full.at(1) == u':' && full.at(2) == u'\\')
        return (u"\\\\?\\"_s + full).toStdWString();
    return plain.toStdWString();
}

namespace {

FileType typeOfHandle(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        FILE_BASIC_INFO basic = {};
        if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic,
                                         static_cast<DWORD>(sizeof basic)) &&
            (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return FileType::Folder;
        return FileType::Regular;
    }
    case FILE_TYPE_CHAR:
        return FileType::Device;
    case FILE_TYPE_PIPE:
        return FileType::Pipe;
    default:
        return FileType::Other;
    }
}

// The volume and index that tell one file from every other.
bool identityOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION &info)
{
    return GetFileInformationByHandle(handle, &info) != 0;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Whether `name` names the file open as `handle`.
bool names(const std::wstring &name, HANDLE handle)
{
    // No access is asked for: looking at a file is allowed while others use it.
    HANDLE other = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION ours = {};
    BY_HANDLE_FILE_INFORMATION theirs = {};
    const bool same =
        identityOf(handle, ours) && identityOf(other, theirs) && sameFile(ours, theirs);
    CloseHandle(other);
    return same;
}

} // namespace

struct File::Handle
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool locked = false;
    std::wstring createdName;     // the name of the file this open created; empty when none
    qint64 heldBeforeReserve = 0; // the bytes the file held on its disk before reserve()

    ~Handle() { close(); }
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    // Windows may release a lock some time after the handle closes; unlock first.
    void close()
    {
        if (locked) {
            OVERLAPPED whole = {};
            UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
            locked = false;
        }
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        createdName.clear();
    }

    // Keeps `opened` when it is a plain file on a disk; `type` says what it is.
    int keep(HANDLE opened, bool created, const std::wstring &name, FileType &type)
    {
        type = typeOfHandle(opened);
        if (type != FileType::Regular) {
            CloseHandle(opened);
            return 0;
        }
        handle = opened;
        if (created)
            createdName = name;
        return 0;
    }
};

File::File()
    : m_handle(std::make_unique<Handle>())
{
}

File::~File() = default;

int File::openForReading(const QString &path, FileType &type)
{
    m_handle->close();
    type = FileType::Other;
    const std::wstring name = nativeName(path);
    // Others may go on reading and writing the file, as an editor that keeps it open does.
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which Windows otherwise refuses with
    // "access denied": its kind is then read from the handle, as for a pipe or a device.
    HANDLE opened =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return codeOf(GetLastError());
    return m_handle->keep(opened, false, name, type);
}

int File::openForAppending(const QString &path, FileType &type, bool &created)
{
    m_handle->close();
    type = FileType::Other;
    created = false;
    const std::wstring name = nativeName(path);
    // FILE_APPEND_DATA adds at the end, FILE_WRITE_DATA lets the same handle cut a
    // partial line off again, FILE_READ_DATA reads the last byte. Other copies may open
    // it too; the lock makes them wait. OPEN_ALWAYS creates the file when it is missing.
    HANDLE opened = CreateFileW(name.c_str(),
                                FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_DATA |
                                    FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return codeOf(GetLastError());
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
    const int error = m_handle->keep(opened, made, name, type);
    created = made && type == FileType::Regular;
    return error;
}

int File::tryLock(bool &taken)
{
    taken = false;
    OVERLAPPED whole = {};
    if (LockFileEx(m_handle->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   MAXDWORD, MAXDWORD, &whole)) {
        m_handle->locked = true;
        taken = true;
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? 0 : codeOf(error);
}

bool File::isNamedBy(const QString &path) const
{
    // A file that another copy has marked for deletion (the empty file its failed first
    // save created) is on its way out.
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(m_handle->handle, FileStandardInfo, &standard,
                                      static_cast<DWORD>(sizeof standard)) ||
        standard.DeletePending)
        return false;
    return names(nativeName(path), m_handle->handle);
}

int File::size(qint64 &bytes) const
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_handle->handle, &size))
        return codeOf(GetLastError());
    bytes = size.QuadPart;
    return 0;
}

int File::read(char *into, qint64 length, qint64 &got)
{
    DWORD done = 0;
    const auto wanted = static_cast<DWORD>(std::min<qint64>(length, qint64{1} << 30));
    if (!ReadFile(m_handle->handle, into, wanted, &done, nullptr))
        return codeOf(GetLastError());
    got = done;
    return 0;
}

int File::rewind()
{
    const LARGE_INTEGER start = {};
    return SetFilePointerEx(m_handle->handle, start, nullptr, FILE_BEGIN) ? 0
                                                                          : codeOf(GetLastError());
}

int File::readByte(qint64 offset, char &byte) const
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (!ReadFile(m_handle->handle, &byte, 1, &done, &at))
        return codeOf(GetLastError());
    return done == 1 ? 0 : codeOf(ERROR_HANDLE_EOF); // the file changed under the lock
}

int File::readAt(qint64 offset, char *into, qint64 length, qint64 &got) const
{
    got = 0;
    while (got < length) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>((offset + got) & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        const auto wanted = static_cast<DWORD>(std::min<qint64>(length - got, qint64{1} << 30));
        DWORD done = 0;
        if (!ReadFile(m_handle->handle, into + got, wanted, &done, &at)) {
            const DWORD code = GetLastError();
            return code == ERROR_HANDLE_EOF ? 0 : codeOf(code);
        }
        if (done == 0)
            break;
        got += done;
    }
    return 0;
}

namespace {

// The clusters the file holds, past its end included.
int allocationOf(HANDLE handle, qint64 &bytes)
{
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard,
                                      static_cast<DWORD>(sizeof standard)))
        return codeOf(GetLastError());
    bytes = standard.AllocationSize.QuadPart;
    return 0;
}

// Sets the clusters the file holds; the file system rounds them up to whole clusters and
// never below the file's size.
int allocate(HANDLE handle, qint64 bytes)
{
    FILE_ALLOCATION_INFO allocation = {};
    allocation.AllocationSize.QuadPart = bytes;
    if (!SetFileInformationByHandle(handle, FileAllocationInfo, &allocation,
                                    static_cast<DWORD>(sizeof allocation)))
        return codeOf(GetLastError());
    return 0;
}

} // namespace

int File::reserve(qint64 size, qint64 length, bool &reserved)
{
    reserved = false;
    qint64 before = 0;
    if (const int error = allocationOf(m_handle->handle, before))
        return error;
    m_handle->heldBeforeReserve = before;
    // Room already held past the end (another program's) stays as it is.
    if (before >= size + length) {
        reserved = true;
        return 0;
    }
    // The clusters are the file's from now on, beyond its end until the write fills them.
    const int error = allocate(m_handle->handle, size + length);
    if (error == 0) {
        reserved = true;
        return 0;
    }
    switch (static_cast<DWORD>(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case pikodaneDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
        break;
    default:
        // A file system that cannot reserve: the write shows what is wrong.
        return 0;
    }
    unreserve(size);
    return error;
}

void File::unreserve(qint64 size)
{
    // Down to what the file held before, while it is as this append found it; the lock
    // keeps every other program's writes out.
    LARGE_INTEGER now = {};
    qint64 held = 0;
    if (GetFileSizeEx(m_handle->handle, &now) && now.QuadPart == size &&
        allocationOf(m_handle->handle, held) == 0 && held > m_handle->heldBeforeReserve)
        static_cast<void>(allocate(m_handle->handle, m_handle->heldBeforeReserve));
}

int File::write(const char *from, qint64 length, qint64 &written)
{
    written = 0;
    const auto chunk = static_cast<DWORD>(std::min<qint64>(length, qint64{1} << 30));
    // An offset of all ones writes at the current end of the file.
    OVERLAPPED atEnd = {};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD done = 0;
    // A failed WriteFile may have written part of the chunk and still report 0 bytes: the
    // append cuts back after every write it attempted, and the lock keeps every other copy
    // out, so cutting back removes only what this append added.
    const BOOL ok = WriteFile(m_handle->handle, from, chunk, &done, &atEnd);
    written = done;
    return ok ? 0 : codeOf(GetLastError());
}

int File::sync()
{
    // A cached write reports success on a full disk; this is where it shows.
    return FlushFileBuffers(m_handle->handle) ? 0 : codeOf(GetLastError());
}

int File::truncate(qint64 size)
{
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = size;
    if (!SetFileInformationByHandle(m_handle->handle, FileEndOfFileInfo, &end,
                                    static_cast<DWORD>(sizeof end)))
        return codeOf(GetLastError());
    // A new end of file keeps the clusters reserved beyond it. The bytes are right
    // whether or not they go back (a file system may refuse to shrink the allocation).
    static_cast<void>(allocate(m_handle->handle, size));
    return 0;
}

int File::removeCreated()
{
    // It goes when the handle closes, and copies waiting for the lock see it marked and
    // open the name again.
    const std::wstring &name = m_handle->createdName;
    LARGE_INTEGER length = {};
    if (name.empty() || !GetFileSizeEx(m_handle->handle, &length) || length.QuadPart != 0 ||
        !names(name, m_handle->handle))
        return 0; // not ours any more, or not empty: it stays
    return DeleteFileW(name.c_str()) ? 0 : codeOf(GetLastError());
}

bool File::isMadeUpBySystem() const
{
    return false; // Windows has no file system of made-up files that a history could name
}

} // namespace pikodane::sys
