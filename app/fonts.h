// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The program's fonts: the face its texts ask for, the faces that stand in for it, and the
// narrowing that keeps two digits whole in a number box.

#include <QString>
#include <QStringList>

class QFont;
class QLineEdit;

namespace pikodane {

// The face the program's texts ask for ("MS PGothic" on Japanese Windows).
[[nodiscard]] QString requestedFamily();

// The face the program's texts ask for at `pointSize` points, bold or not, falling back to
// a sans-serif face where neither it nor a substitute is installed.
[[nodiscard]] QFont japaneseFont(qreal pointSize, bool bold = false);

// The proportional Japanese Gothic faces that stand in for it where it is missing,
// best first.
[[nodiscard]] QStringList substituteFamilies();

// `font`, narrowed where its digits are too wide for two of them to show whole in `box`.
// Proportional Japanese faces draw digits up to 0.63 em wide, so at 36 pt two of them
// would not fit a 57-pixel box; the face and the size stay as asked.
[[nodiscard]] QFont fitTwoDigits(const QFont &font, const QLineEdit &box);

// Makes the requested face, with its substitutes, the application's font at 9 points.
void installFonts();

} // namespace pikodane
