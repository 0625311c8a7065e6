// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The draw, the lines and the messages of the save tests, shared by tst_savecommand and by
// tst_savecommand_unix, which adds the cases only Unix can make.

#include "appendfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>

namespace pikodane::test {

// A temporary folder for one test's log. What the test made read-only in it gets its
// owner's permissions back at the end, so that the folder can be removed.
class LogFolder
{
public:
    LogFolder() = default;
    ~LogFolder();
    LogFolder(const LogFolder &) = delete;
    LogFolder &operator=(const LogFolder &) = delete;

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString logPath() const { return filePath(QStringLiteral("seve.txt")); }
    // Gives `path` its owner's permissions back at the end.
    void restoreWritable(const QString &path) { m_restoreWritable << path; }

private:
    QTemporaryDir m_dir;
    QStringList m_restoreWritable;
};

// The boxes of a draw, and the note saved with them.
extern const std::array<QString, 6> drawn;
extern const QString memo;

// 2026/01/05 at the given time, UTC.
[[nodiscard]] QDateTime at(int hour, int minute, int second);

// The line for `drawn`, note "メモ", saved at 9:05:03 or at the given time.
[[nodiscard]] QByteArray drawnLine(const char *time = "9:05:03");

// Lines already in a log, as an older save wrote them.
extern const QByteArray olderLines;

// What a failure message says of the log when it is as it was.
extern const QString unchanged;
extern const QString noLog; // the state of a log that was not there: none

// What a failed save says: its first sentence, its reason (without the code) and its fix.
extern const QStringList folderNamedLikeLog;
extern const QStringList folderMissing;
extern const QStringList logNotWritable;
extern const QStringList folderNotWritable;
extern const QStringList notPermitted;      // which of the two lacks it cannot be told
extern const QStringList readOnlyAttribute; // Windows: the file's read-only attribute
extern const QStringList notReadable;
extern const QStringList tooLarge;
extern const QStringList diskFull;
extern const QStringList notSynced;
extern const QStringList inUse;  // held open by a program that does not share it
extern const QStringList locked; // locked by another save for longer than a save waits
// The same for a log that is no regular file but a `kind` ("名前付きパイプ", say).
[[nodiscard]] QStringList notAFile(const QString &kind);

// A failure message: the cause, the log's full path, the reason with the system's code
// (`error` 0: none), the state of the log (empty: no line) and the fix, `expected` giving the
// cause, the reason and the fix.
[[nodiscard]] QString failureMessage(const QStringList &expected, const QString &path, int error,
                                     const QString &state = unchanged);

// Saves `drawn` into `path`, which the test has made so that opening the log fails, and
// checks the message (`expected` and `error` as failureMessage takes them) and that
// whatever is at `path` is as it was, byte for byte where it is a file, readable or not.
// Where `probe` is given, it is a path that may not be opened with `probeMode` while the
// file permissions hold; where it can be, the test is skipped.
void checkOpenRefused(const QString &path, const QStringList &expected, int error,
                      const QString &probe = {}, QIODevice::OpenMode probeMode = QIODevice::Append);

} // namespace pikodane::test
