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

struct StartPlace
{
    StartSystem system = StartSystem::Linux;
    // Windows: the Start-menu entry's working folder (ドキュメント\pikodane), in full, with
    // the system's separators; empty where the system names no documents folder.
    QString startMenuFolder;
    // Windows: the working folder is the folder the installer put the program into
    // (uninstall.exe beside pikodane.exe), as when the installed pikodane.exe is
    // double-clicked there.
    bool inInstalledProgramFolder = false;
};

// The running system's facts, for the working folder remembered at start (see
// workingfolder.h). Needs the QCoreApplication for the program's own folder.
[[nodiscard]] StartPlace startPlace();

} // namespace pikodane
