// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "startplace.h"

#include "workingfolder.h"

#include <QDir>

namespace pikodane {

// A desktop menu starts the program in the home folder; a terminal in its own folder. The
// working folder comes from the system with its links resolved, so the home folder is too.
StartPlace startPlace(const QString &historyPath)
{
    static_cast<void>(historyPath);
    const QString home = QDir(QDir::homePath()).canonicalPath();
    const bool inHome = !home.isEmpty() && shownPath(QStringLiteral(".")) == shownPath(home);
    return StartPlace{StartSystem::Linux, inHome ? StartFolder::Home : StartFolder::Other, false,
                      QString(), false};
}

} // namespace pikodane
