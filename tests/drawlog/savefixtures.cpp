// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savefixtures.h"

#include "fakes.h"
#include "savecommand.h"
#include "systemerror.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

namespace pikodane::test {

// Gives the save tests their expected bytes and messages, and runs a save that must be refused.
// checkOpenRefused notes what is at the path, saves the fixed draw and memo there, compares the
// result with what failureMessage builds, then looks at the path again. Every message list holds
// cause, reason and fix in that order, because failureMessage takes them by index. The
// destructor's body runs before its members are destroyed, so permissions are back by the time
// QTemporaryDir removes the folder.
LogFolder::~LogFolder()
{
    for (const QString &restricted : std::as_const(m_restoreWritable))
        QFile::setPermissions(restricted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The same numbers are spelled out as bytes in drawnLine; change both together.
const std::array<QString, 6> drawn =
    sixBoxes({QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"), QStringLiteral("23"),
              QStringLiteral("33"), QStringLiteral("41")});

QDateTime at(int hour, int minute, int second)
{
    return {QDate(2026, 1, 5), QTime(hour, minute, second), QTimeZone::utc()};
}

QByteArray drawnLine(const char *time)
{
    // The literals are split after \x46 because a hex escape takes in every hex digit that
    // follows: joined, \x46 and 2026 would be read as one escape. The time is put in as given, so
    // a one-digit hour must come without a leading zero, as in 9:05:03.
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

const QString unchanged = QStringLiteral("ログファイルは変更されていません。");
const QString noLog;

const QStringList folderNamedLikeLog{
    QStringLiteral("ログファイルと同じ名前のフォルダーがあるため、保存できませんでした。"),
    QStringLiteral("seve.txt がファイルではなく、フォルダーになっています"),
    QStringLiteral("このフォルダーの名前を変えてから、もう一度保存してください。")};
const QStringList folderMissing{
    QStringLiteral("保存先のフォルダーが見つからないため、保存できませんでした。"),
    QStringLiteral("ログファイルを置くフォルダーがありません"),
    QStringLiteral("作業フォルダーが削除されたか、移動された可能性があります。\n"
                   "フォルダーを確かめてから、pikodane を起動し直してください。")};
const QStringList logNotWritable{
    QStringLiteral("ログファイルに書き込む権限がないため、保存できませんでした。"),
    QStringLiteral("seve.txt に書き込む権限がありません"),
    QStringLiteral("seve.txt に書き込みの権限を与えてから、もう一度保存してください。")};
const QStringList folderNotWritable{
    QStringLiteral("保存先のフォルダーに書き込む権限がないため、保存できませんでした。"),
    QStringLiteral("seve.txt を置くフォルダーに、ファイルを作る権限がありません"),
    QStringLiteral("このフォルダーに書き込みの権限を与えてから、もう一度保存してください。")};
const QStringList notPermitted{
    QStringLiteral("保存先に書き込む権限がないため、保存できませんでした。"),
    QStringLiteral("作業フォルダーか seve.txt に書き込む権限がありません"),
    QStringLiteral("作業フォルダーと seve.txt に書き込みの権限を与えてから、もう一度保存して"
                   "ください。")};
const QStringList readOnlyAttribute{
    QStringLiteral("ログファイルが読み取り専用になっているため、保存できませんでした。"),
    QStringLiteral("seve.txt に「読み取り専用」の属性が付いています"),
    QStringLiteral("seve.txt を右クリックして「プロパティ」を開き、「読み取り専用」のチェックを"
                   "外してから、もう一度保存してください。")};
const QStringList notReadable{
    QStringLiteral("ログファイルを読む権限がないため、保存できませんでした。"),
    QStringLiteral("seve.txt に書き込む権限はありますが、読む権限がありません"),
    QStringLiteral(
        "保存のときは、最後の行が改行で終わっているかを確かめるために、ログファイルの"
        "最後の 1\u00A0バイトを読みます。\nseve.txt に読み書きの権限を与えてから、もう一度保存して"
        "ください。")};
const QStringList tooLarge{
    QStringLiteral("ログファイルがファイルサイズの上限に達したため、保存できませんでした。"),
    QStringLiteral("これより大きなファイルは書き込めません"),
    QStringLiteral("古い行を別のファイルに移してから、もう一度保存してください。")};
const QStringList diskFull{
    QStringLiteral("ディスクの空き容量が足りないため、保存できませんでした。"),
    QStringLiteral("ディスクに空きがありません"),
    QStringLiteral("ディスクの空きを作ってから、もう一度保存してください。")};
const QStringList notSynced{
    QStringLiteral("ログファイルの内容をディスクに書き出せないため、保存できませんでした。"),
    QStringLiteral("システムからエラーが返されました"),
    QStringLiteral("原因を取り除いてから、もう一度保存してください。")};
const QStringList inUse{
    QStringLiteral("ログファイルがほかのプログラムで使用されているため、保存できませんでした。"),
    QStringLiteral("ほかのプログラムが seve.txt を使用中です"),
    QStringLiteral("seve.txt を開いているプログラム（Excel など）を閉じてから、もう一度保存して"
                   "ください。")};
const QStringList locked{
    QStringLiteral("ログファイルがほかのプログラムで使用されているため、保存できませんでした。"),
    QStringLiteral("ほかのプログラムが seve.txt を使用中です"),
    QStringLiteral("しばらく待ってから、もう一度保存してください。")};

QStringList notAFile(const QString &kind)
{
    return {QStringLiteral("ログファイルが通常のファイルではないため、保存できませんでした。"),
            QStringLiteral("seve.txt がファイルではなく、%1になっています").arg(kind),
            QStringLiteral("seve.txt を削除するか名前を変えてから、もう一度保存してください。")};
}

QString failureMessage(const QStringList &expected, const QString &path, int error,
                       const QString &state)
{
    const QString code = error == 0 ? QString() : u'（' + systemErrorDetail(error) + u'）';
    return expected[0] + QStringLiteral("\nファイル：") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
           QStringLiteral("\n理由：") + expected[1] + code + u'。' + u'\n' +
           (state.isEmpty() ? QString() : state + u'\n') + expected[2];
}

void checkOpenRefused(const QString &path, const QStringList &expected, int error,
                      const QString &probe, QIODevice::OpenMode probeMode)
{
    // A regular file's bytes, read with its owner's read permission given for the moment,
    // so that a log the test made unreadable is compared too.
    const auto bytesOf = [&path](const QFileInfo &info) {
        if (!info.isFile() || info.isSymLink())
            return QByteArray();
        // The file's own mode: the User flags say what this user may do, and giving them
        // back would grant the owner what the test took away.
        const QFile::Permissions permissions =
            QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QFile::setPermissions(path, permissions | QFile::ReadOwner);
        QByteArray bytes = readFile(path);
        QFile::setPermissions(path, permissions);
        return bytes;
    };
    const QFileInfo before(path);
    const QByteArray bytesBefore = bytesOf(before);

    std::optional<QString> message;
    {
        // Root would write through the permissions; as a user does, it may not here.
        [[maybe_unused]] const WithoutFilePermissionOverride heldToPermissions;
        if (!probe.isEmpty()) {
            QFile probeFile(probe);
            if (probeFile.open(probeMode))
                QSKIP("permissions are not enforced for this user here");
        }
        message = saveCommand(drawn, memo, at(9, 5, 3), path);
    }
    // Where there was no log, there is nothing to say about it.
    QCOMPARE(message, std::optional(failureMessage(expected, path, error,
                                                   before.exists() ? unchanged : noLog)));

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    if (before.isFile() && !before.isSymLink())
        QCOMPARE(bytesOf(after), bytesBefore);
}

} // namespace pikodane::test
