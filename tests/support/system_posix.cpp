// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The POSIX side of the test support: the errno codes the tests expect, folders named in
// bytes, and the lock of another copy's save.

#include "lockholder.h"
#include "systemcodes.h"
#include "systemfolders.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pikodane::test {

namespace codes {

const int folderMissing = ENOENT;
const int fileMissing = ENOENT;
const int folderReadAsFile = 0; // opened, and then refused by its kind
const int dataIsAFile = ENOTDIR;
const int folderWrittenAsLog = EISDIR;
const int readOnlyLog = EACCES;
const bool readOnlyLogIsAnAttribute = false;
const int readFault = EIO;
const int diskFull = ENOSPC;
const int syncFault = EIO;
const int cutBackFault = EIO;

} // namespace codes

bool enterNewFolder(const QByteArray &parent, const QByteArray &name)
{
    const QByteArray path = parent + '/' + name;
    return ::mkdir(path.constData(), 0700) == 0 && ::chdir(path.constData()) == 0;
}

void removeFolder(const QByteArray &path)
{
    // Deepest first; the names are never decoded.
    ::nftw(
        path.constData(),
        [](const char *name, const struct stat *, int, struct FTW *) { return ::remove(name); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

struct LockHolder::Held
{
    int fd = -1;
    bool locked = false;
    std::thread release;
};

LockHolder::LockHolder(const QString &path, std::chrono::milliseconds hold)
    : m_held(std::make_unique<Held>())
{
    m_held->fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_held->fd < 0 || ::flock(m_held->fd, LOCK_EX) != 0)
        return;
    m_held->locked = true;
    m_held->release = std::thread([fd = m_held->fd, hold] {
        std::this_thread::sleep_for(hold);
        ::close(fd);
    });
}

LockHolder::~LockHolder()
{
    if (m_held->release.joinable())
        m_held->release.join();
    else if (m_held->fd >= 0)
        ::close(m_held->fd);
}

bool LockHolder::locked() const
{
    return m_held->locked;
}

} // namespace pikodane::test
