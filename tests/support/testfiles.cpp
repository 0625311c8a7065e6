// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "testfiles.h"

#include "systemfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pikodane::test {

bool writeFile(const QString &path, QByteArrayView contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents.data(), contents.size()) == contents.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString exampleHistoryPath()
{
    return QStringLiteral(PIKODANE_SOURCE_DIR "/example/data/zenhonsuji.csv");
}

QByteArray exampleHistory()
{
    return readFile(exampleHistoryPath());
}

std::optional<HistoryError> loadHistoryBytes(QByteArrayView bytes, HistoryTable &table)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zenhonsuji.csv"));
    if (!folder.isValid() || !writeFile(path, bytes))
        qFatal("cannot write a history file in a temporary folder");
    return loadHistoryFile(path, table);
}

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : m_previous(QDir::currentPath())
{
    m_entered = m_parent.isValid() && QDir::setCurrent(m_parent.path());
}

TemporaryWorkingDirectory::TemporaryWorkingDirectory(const QByteArray &name)
    : m_previous(QDir::currentPath())
    , m_name(name)
{
    m_entered = m_parent.isValid() && enterNewFolder(QFile::encodeName(m_parent.path()), name);
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    if (!m_entered)
        return;
    QDir::setCurrent(m_previous);
    if (!m_name.isEmpty())
        removeFolder(QFile::encodeName(m_parent.path()) + '/' + m_name);
}

} // namespace pikodane::test
