// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The POSIX side of the test support: folders named in bytes.

#include "systemfolders.h"

#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pikodane::test {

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
