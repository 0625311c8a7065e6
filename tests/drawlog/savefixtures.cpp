// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savefixtures.h"

#include "savecommand.h"
#include "systemerror.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <QTimeZone>

namespace pikodane::test {

LogFolder::~LogFolder()
{
    for (const QString &restricted : std::as_const(m_restoreWritable))
        QFile::setPermissions(restricted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::array<QString, 6> sixBoxes(const QStringList &texts)
{
    std::array<QString, 6> boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = texts.value(static_cast<qsizetype>(i));
    return boxes;
}

const std::array<QString, 6> drawn =
    sixBoxes({QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"), QStringLiteral("23"),
              QStringLiteral("33"), QStringLiteral("41")});

QDateTime at(int hour, int minute, int second)
{
    return {QDate(2026, 1, 5), QTime(hour, minute, second), QTimeZone::utc()};
}

QByteArray drawnLine(const char *time)
{
    return QByteArray("\x93\xfa\x95\x74\x81\x46"
                      "2026/01/05") +
           time +
           QByteArray("\x94\xd4\x8d\x86\x81\x46"
                      "5,12,19,23,33,41,\x83\x81\x83\x82\r\n");
}
const QString memo = QStringLiteral("メモ");

const QByteArray olderLines = QByteArray("\x93\xfa\x95\x74\x81\x46"
                                         "2025/12/3123:59:59"
                                         "\x94\xd4\x8d\x86\x81\x46"
                                         "1,2,3,4,5,6,\r\n");

const QString unchangedEnding = QStringLiteral(
    "ログファイルは変更されていません。\n原因を取り除いてから、もう一度保存してください。");

QString failureMessage(const QString &cause, const QString &path, AppendStep step, int error,
                       const QString &ending)
{
    static const QMap<AppendStep, QString> where{
        {AppendStep::Open, QStringLiteral("ファイルを開くところ")},
        {AppendStep::Lock, QStringLiteral("ファイルをロックするところ")},
        {AppendStep::Write, QStringLiteral("書き込みの途中")},
        {AppendStep::Sync, QStringLiteral("ディスクへの書き出し")},
    };
    QString message = cause + QStringLiteral("\nファイル：") +
                      QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (error != 0)
        message += QStringLiteral("\n理由：%1でエラーになりました（%2）")
                       .arg(where.value(step), systemErrorDetail(error));
    return message + u'\n' + ending;
}

void checkOpenRefused(const QString &path, const QString &cause, int error, const QString &probe)
{
    const QFileInfo before(path);
    const QByteArray bytesBefore = before.isFile() ? readFile(path) : QByteArray();

    std::optional<QString> message;
    {
        // Root would write through the permissions; as a user does, it may not here.
        [[maybe_unused]] const WithoutFilePermissionOverride heldToPermissions;
        if (!probe.isEmpty()) {
            QFile probeFile(probe);
            if (probeFile.open(QIODevice::Append))
                QSKIP("permissions are not enforced for this user here");
        }
        message = saveCommand(drawn, memo, at(9, 5, 3), path);
    }
    QCOMPARE(message, std::optional(failureMessage(cause, path, AppendStep::Open, error)));

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    if (before.isFile() && !before.isSymLink())
        QCOMPARE(readFile(path), bytesBefore);
}

} // namespace pikodane::test
