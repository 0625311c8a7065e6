// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The POSIX side of the test support: the errno codes the tests expect, and folders named
// in bytes.

#include "systemcodes.h"
#include "systemfolders.h"

#include <cerrno>
#include <cstdio>

#include <ftw.h>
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

} // namespace pikodane::test
