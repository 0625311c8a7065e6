// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The history file going bad, while the program runs, in the ways only Unix has: replaced
// by a named pipe or a link to an endless device, or made unreadable.

#include "historyspoil.h"
#include "widgettest.h"
#include "withoutpermissionoverride.h"

#include <QFile>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

class HistoryFaultsUnixTest : public QObject
{
    Q_OBJECT

private slots:
    void historyGoesBadMidRun_data();
    void historyGoesBadMidRun();
    void historyMadeUnreadable();
};

void HistoryFaultsUnixTest::historyGoesBadMidRun_data()
{
    addSpoilColumns();

    // Opening a pipe with no writer would wait for one, and the window would freeze.
    QTest::newRow("replaced by a named pipe")
        << std::function<bool()>([] {
               return QFile::remove(historyPath) && ::mkfifo("data/zenhonsuji.csv", 0600) == 0;
           })
        << QStringList{
               u"開けません。"_s,
               u"理由：zenhonsuji.csv がファイルではなく、名前付きパイプになっています。"_s};
    // An endless device is refused before any reading, not read up to the size limit.
    QTest::newRow("replaced by a link to /dev/zero")
        << std::function<bool()>([] {
               return QFile::remove(historyPath) && QFile::link(u"/dev/zero"_s, historyPath);
           })
        << QStringList{u"開けません。"_s,
                       u"理由：zenhonsuji.csv がファイルではなく、デバイスになっています。"_s};
}

void HistoryFaultsUnixTest::historyGoesBadMidRun()
{
    checkSpoiledHistory();
}

void HistoryFaultsUnixTest::historyMadeUnreadable()
{
    const WorkingFolderWithHistory folder;
    QVERIFY(folder.isValid());
    // Root reads files whatever their permissions; without that power it is held to them.
    const WithoutFilePermissionOverride heldToPermissions;
    QVERIFY(QFile::setPermissions(historyPath, QFile::WriteOwner));
    {
        QFile probe(historyPath);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission, so none can be unreadable");
    }
    QVERIFY(QFile::setPermissions(historyPath, QFile::ReadOwner | QFile::WriteOwner));
    drawSpoilDrawMend([] { return QFile::setPermissions(historyPath, QFile::WriteOwner); },
                      {u"開けません。"_s, u"理由：ファイルを読む権限がありません"_s});
}

PIKODANE_WIDGET_TEST_MAIN(HistoryFaultsUnixTest)

#include "tst_historyfaults_unix.moc"
