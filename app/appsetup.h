// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class QApplication;

namespace pikodane {

// Makes the program's QApplication. Where no display can be opened (none named, or a
// server that does not answer), Qt would print its own lines and abort; this prints
// a notice of two Japanese lines to standard error, and a third in English where the
// locale is not Japanese, and exits with status 1 instead. Where Qt cannot load a
// platform plugin (Wayland's, say, which a Wayland session without qt6-wayland lacks), the
// notice names the plugin and, where it can, the package, and Qt's own lines follow it.
// What Qt says while it starts is held back, and passed on once the application is made. Qt is
// given only the program's name `programName`, never the command line: the program takes no
// options, and Qt's own (-reverse, -qwindowtitle, -platform, ...) would change its window. Qt's
// environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) keep working.
[[nodiscard]] std::unique_ptr<QApplication> openApplication(const char *programName);

// Application-wide settings shared by the program and its widget tests: names, Qt's
// Japanese texts, style, window icon and fonts (installFonts). Call once, right after the
// QApplication is made.
void setupApplication();

} // namespace pikodane
