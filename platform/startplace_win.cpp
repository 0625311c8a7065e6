// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "startplace.h"

#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pikodane {

// The installer's Start-menu entry works in ドキュメント\pikodane; the installed program's
// folder holds uninstall.exe beside pikodane.exe, and no data folder.
StartPlace startPlace()
{
    StartPlace place{StartSystem::Windows, QString(), false};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        place.startMenuFolder =
            QDir::toNativeSeparators(QDir::cleanPath(documents + QStringLiteral("/pikodane")));
    if (QCoreApplication::instance() != nullptr) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QString shownProgramFolder = QDir::toNativeSeparators(QDir::cleanPath(programFolder));
        place.inInstalledProgramFolder =
            QFileInfo(programFolder + QStringLiteral("/uninstall.exe")).isFile() &&
            shownPath(QStringLiteral(".")).compare(shownProgramFolder, Qt::CaseInsensitive) == 0;
    }
    return place;
}

} // namespace pikodane
