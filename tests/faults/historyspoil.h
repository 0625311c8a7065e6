// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The history going bad while the window runs, shared by tst_historyfaults and by
// tst_historyfaults_unix, which adds the ways only Unix has (a named pipe, a device, a file
// without read permission).

#include "testfiles.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pikodane::test {

// The history's path, relative to the working folder, as the program opens it.
inline const QString historyPath = QStringLiteral("data/zenhonsuji.csv");

// A fresh working folder holding the example history, whose permissions are given back to
// its owner at the end.
class WorkingFolderWithHistory
{
public:
    WorkingFolderWithHistory();
    ~WorkingFolderWithHistory();
    WorkingFolderWithHistory(const WorkingFolderWithHistory &) = delete;
    WorkingFolderWithHistory &operator=(const WorkingFolderWithHistory &) = delete;
    [[nodiscard]] bool isValid() const { return m_valid; }

private:
    TemporaryWorkingDirectory m_folder;
    bool m_valid = false;
};

// The columns "spoil" (std::function<bool()>, spoils the history) and "expected" (the parts
// of the message) of a table of ways the history goes bad.
void addSpoilColumns();

// The row's way: drawSpoilDrawMend in a fresh WorkingFolderWithHistory.
void checkSpoiledHistory();

// In a WorkingFolderWithHistory: draws once from the example history, spoils the file with
// `spoil`, draws again and checks the message holds every one of `expected`, and that the
// boxes and the note are kept; then mends the file and draws once more.
void drawSpoilDrawMend(const std::function<bool()> &spoil, const QStringList &expected);

} // namespace pikodane::test
