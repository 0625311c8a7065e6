// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "startplace.h"

#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

#include "win32.h"

namespace pikodane {

namespace {

bool sameFolder(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The Windows folder (C:\Windows), as a message shows a path; empty where it is unknown.
QString windowsFolder()
{
    std::array<wchar_t, MAX_PATH + 1> buffer{};
    const UINT length = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return {};
    return shownPath(QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length)));
}

} // namespace

// The installer's Start-menu entry works in ドキュメント\pikodane; the installed program's
// folder holds uninstall.exe beside pikodane.exe, and no data folder. Where Windows or Wine
// cannot enter the working folder a program is started with, it starts it in the Windows
// folder; System32 is where a task or a command prompt run as administrator starts.
StartPlace startPlace(const QString &historyPath)
{
    StartPlace place{StartSystem::Windows, StartFolder::Other, false, QString(), false};
    const QString working = shownPath(QStringLiteral("."));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        place.startMenuFolder = shownPath(documents + QStringLiteral("/pikodane"));
        place.historyInStartMenuFolder =
            !historyPath.isEmpty() && QDir::isRelativePath(historyPath) &&
            QFileInfo(place.startMenuFolder + u'/' + historyPath).isFile();
    }
    const QString system = windowsFolder();
    QString programFolder;
    if (QCoreApplication::instance() != nullptr) {
        programFolder = shownPath(QCoreApplication::applicationDirPath());
        place.installed = QFileInfo(programFolder + QStringLiteral("/uninstall.exe")).isFile();
    }
    if (!system.isEmpty() &&
        (sameFolder(working, system) || working.startsWith(system + u'\\', Qt::CaseInsensitive)))
        place.folder = StartFolder::WindowsFolder;
    else if (!programFolder.isEmpty() && sameFolder(working, programFolder))
        place.folder = StartFolder::ProgramFolder;
    else if (!place.startMenuFolder.isEmpty() && sameFolder(working, place.startMenuFolder))
        place.folder = StartFolder::StartMenuFolder;
    return place;
}

} // namespace pikodane
