// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The Windows side of the test support: the GetLastError() codes the tests expect, as
// Microsoft documents them for CreateFileW, ReadFile and WriteFile, and as the platform
// layer's fault hooks make them up; folders named in bytes; and the lock of another copy's
// save.

#include "lockholder.h"
#include "systemcodes.h"
#include "systemfolders.h"

#include <QDir>
#include <QFile>

#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace pikodane::test {

namespace codes {

const int folderMissing = ERROR_PATH_NOT_FOUND;
const int fileMissing = ERROR_FILE_NOT_FOUND;
// The history is opened with FILE_FLAG_BACKUP_SEMANTICS, so that a folder opens too and is
// known by its handle, with no code.
const int folderReadAsFile = 0;
// CreateFileW says "path not found" where a folder on the way is a file.
const int dataIsAFile = ERROR_PATH_NOT_FOUND;
const int folderWrittenAsLog = ERROR_ACCESS_DENIED;
const int readOnlyLog = ERROR_ACCESS_DENIED;
const bool readOnlyLogIsAnAttribute = true;
const int readFault = ERROR_IO_DEVICE;
const int diskFull = ERROR_DISK_FULL;
const int syncFault = ERROR_IO_DEVICE;
const int cutBackFault = ERROR_IO_DEVICE;

} // namespace codes

bool enterNewFolder(const QByteArray &parent, const QByteArray &name)
{
    const QString path = QFile::decodeName(parent + '/' + name);
    return QDir().mkpath(path) && QDir::setCurrent(path);
}

void removeFolder(const QByteArray &path)
{
    QDir(QFile::decodeName(path)).removeRecursively();
}

struct LockHolder::Held
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool locked = false;
    std::thread release;
};

LockHolder::LockHolder(const QString &path, std::chrono::milliseconds hold)
    : m_held(std::make_unique<Held>())
{
    m_held->handle = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                 GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The whole file, as the save locks it; closing the handle releases the lock.
    OVERLAPPED whole = {};
    if (m_held->handle == INVALID_HANDLE_VALUE ||
        !LockFileEx(m_held->handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
        return;
    m_held->locked = true;
    m_held->release = std::thread([handle = m_held->handle, hold] {
        std::this_thread::sleep_for(hold);
        CloseHandle(handle);
    });
}

LockHolder::~LockHolder()
{
    if (m_held->release.joinable())
        m_held->release.join();
    else if (m_held->handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_held->handle);
}

bool LockHolder::locked() const
{
    return m_held->locked;
}

} // namespace pikodane::test
