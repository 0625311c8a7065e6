// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "workingfolder.h"

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <cstdlib>

#include <unistd.h>
#endif

namespace pikodane {

namespace {

// The program has one thread, so a plain variable is enough.
QString &rememberedFolder()
{
    static QString folder = QString();
    return folder;
}

// The working folder's full path; empty when the system cannot tell it.
QString systemWorkingFolder()
{
    QString folder = QDir::currentPath();
#ifndef _WIN32
    // Qt asks for at most PATH_MAX bytes (4,096 on Linux); a deeper folder, reached one
    // step at a time, is longer. The C library finds it by walking up the folders.
    if (folder.isEmpty()) {
        if (char *name = ::getcwd(nullptr, 0)) {
            folder = QFile::decodeName(name);
            std::free(name); // NOLINT(cppcoreguidelines-no-malloc): getcwd's own buffer
        }
    }
#endif
    return folder;
}

} // namespace

void rememberWorkingFolder()
{
    rememberedFolder() = systemWorkingFolder();
}

QString shownPath(const QString &path)
{
    QString clean = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (QDir::isAbsolutePath(path))
        return clean;
    const QString folder =
        rememberedFolder().isEmpty() ? systemWorkingFolder() : rememberedFolder();
    if (folder.isEmpty())
        return QStringLiteral("作業フォルダーの %1（作業フォルダーのパスが長すぎるため、"
                              "表示できません）")
            .arg(clean);
    return QDir::toNativeSeparators(QDir::cleanPath(folder + u'/' + path));
}

} // namespace pikodane
