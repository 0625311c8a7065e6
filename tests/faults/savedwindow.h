// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The draw that the save fault tests save from the window, shared by tst_savefaults and
// tst_savefaults_unix.

#include "windowdriver.h"

#include <QByteArray>
#include <QLineEdit>
#include <QString>

#include <array>
#include <memory>

namespace pikodane::test {

// The log, relative to the test's working folder, and lines already in it.
inline const QString logPath = QStringLiteral("seve.txt");
inline const QByteArray earlierLines =
    QStringLiteral("日付：2025/12/2921:03:07番号：1,2,3,4,5,6,前の行\r\n").toUtf8();

// The boxes and the note of the draw.
inline const std::array<QString, 6> numbers{QStringLiteral("7"),  QStringLiteral("14"),
                                            QStringLiteral("21"), QStringLiteral("28"),
                                            QStringLiteral("35"), QStringLiteral("42")};
inline const QString note = QStringLiteral("今週〜来週");

// A fresh, shown and active window showing the draw.
inline std::unique_ptr<frmmain> showWindowWithDraw()
{
    auto window = showFreshWindow();
    for (int i = 0; i < 6; ++i)
        window->setNumber(i, numbers.at(static_cast<std::size_t>(i)));
    window->findChild<QLineEdit *>(QStringLiteral("txtbikou"))->setText(note);
    return window;
}

} // namespace pikodane::test
