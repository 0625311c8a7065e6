// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "workingfolder.h"

#include <QDir>

namespace pikodane {

namespace {

// The program has one thread, so a plain variable is enough.
QString &rememberedFolder()
{
    static QString folder = QString();
    return folder;
}

} // namespace

void rememberWorkingFolder()
{
    rememberedFolder() = QDir::currentPath();
}

QString shownPath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::toNativeSeparators(QDir::cleanPath(path));
    const QString folder = rememberedFolder().isEmpty() ? QDir::currentPath() : rememberedFolder();
    return QDir::toNativeSeparators(QDir::cleanPath(folder + u'/' + path));
}

} // namespace pikodane
