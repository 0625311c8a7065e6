// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Where the program works when it is started in its system's usual ways, for the messages
// that explain the working folder. startplace_posix.cpp and startplace_win.cpp tell their
// system's facts; the build picks one. The texts themselves are the messages' own.

#include <QString>

namespace pikodane {

enum class StartSystem
{
    Linux,   // started from the desktop menu (in the home folder) or from a terminal
    Windows, // started by a double-click, from the Start menu or from a shortcut
};

// The working folder the program was started in, where it is one of the system's usual ones.
enum class StartFolder
{
    Other,           // none of these: a terminal's folder, or a shortcut's of the user's own
    Home,            // Linux: the home folder, where the desktop menu starts the program
    ProgramFolder,   // Windows: the folder of pikodane.exe, where a double-click starts it
    StartMenuFolder, // Windows: the Start-menu entry's, ドキュメント\pikodane
    WindowsFolder,   // Windows: the Windows folder or one in it (System32), where Windows
                     // and Wine start a program whose own working folder they cannot enter
};

struct StartPlace
{
    StartSystem system = StartSystem::Linux;
    StartFolder folder = StartFolder::Other;
    // Windows: this copy is the installer's (uninstall.exe beside pikodane.exe); the zip's
    // copy is not, and has no Start-menu entry.
    bool installed = false;
    // Windows: the Start-menu entry's working folder (ドキュメント\pikodane), in full, with
    // the system's separators; empty where the system names no documents folder.
    QString startMenuFolder;
    // Windows: the history asked about is already in the Start-menu entry's working folder.
    bool historyInStartMenuFolder = false;
};

// The running system's facts, for the working folder remembered at start (see
// workingfolder.h) and, where it is relative to the working folder, the history at
// `historyPath`. Needs the QCoreApplication for the program's own folder.
[[nodiscard]] StartPlace startPlace(const QString &historyPath = QString());

} // namespace pikodane
