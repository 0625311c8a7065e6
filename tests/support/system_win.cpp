// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The Windows side of the test support: the GetLastError() codes the tests expect, as
// Microsoft documents them for CreateFileW, ReadFile and WriteFile, and as the platform
// layer's fault hooks make them up; and folders named in bytes.

#include "systemcodes.h"
#include "systemfolders.h"

#include <QDir>
#include <QFile>

#include "win32.h"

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

} // namespace pikodane::test
