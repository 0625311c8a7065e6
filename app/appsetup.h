// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QApplication;
class QFont;
class QLineEdit;

namespace pikodane {

// The face the program's texts ask for ("MS PGothic" on Japanese Windows).
[[nodiscard]] QString requestedFamily();

// The proportional Japanese Gothic faces that stand in for it where it is missing,
// best first.
[[nodiscard]] QStringList substituteFamilies();

// `font`, narrowed where its digits are too wide for two of them to show whole in `box`.
// Proportional Japanese faces draw digits up to 0.63 em wide, so at 36 pt two of them
// would not fit a 57-pixel box; the face and the size stay as asked.
[[nodiscard]] QFont fitTwoDigits(const QFont &font, const QLineEdit &box);

// Makes the program's QApplication. Where no display can be opened (none named, or a
// server that does not answer), Qt would print its own lines and abort; this prints
// one line, in Japanese and then in English, to standard error and exits with status 1
// instead. What Qt says while it starts is held back, and passed on once the application
// is made. Qt is given only the program's name `programName`, never the command line:
// the program takes no options, and Qt's own (-reverse, -qwindowtitle, -platform, ...)
// would change its window. Qt's environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR,
// ...) keep working.
[[nodiscard]] std::unique_ptr<QApplication> openApplication(const char *programName);

// Application-wide settings shared by the program and its widget tests: names, Qt's
// Japanese texts, style, window icon and font substitution. Call once, right after the
// QApplication is made.
void setupApplication();

} // namespace pikodane
