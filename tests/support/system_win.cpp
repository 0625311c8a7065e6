// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The Windows side of the test support: folders named in bytes.

#include "systemfolders.h"

#include <QDir>
#include <QFile>

namespace pikodane::test {

bool enterNewFolder(const QByteArray &parent, const QByteArray &name)
{
    const QString path = QFile::decodeName(parent + '/' + name);
    return QDir().mkpath(path) && QDir::setCurrent(path);
}

void removeFolder(const QByteArray &path)
{
    QDir(QFile::decodeName(path)).removeRecursively();
}

} // namespace pikodane::test
