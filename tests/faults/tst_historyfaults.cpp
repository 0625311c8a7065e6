// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The history file going bad while the program runs: after a good draw the file is
// replaced by a folder, cut short or turned into one huge line. Each time the window must
// show one message naming the file, keep the boxes and the note as they were, and draw
// again once the file is good. The ways only Unix has are in tst_historyfaults_unix.cpp.

#include "historyfixtures.h"
#include "historyspoil.h"
#include "widgettest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

class HistoryFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void historyGoesBadMidRun_data();
    void historyGoesBadMidRun();
};

void HistoryFaultsTest::historyGoesBadMidRun_data()
{
    addSpoilColumns();

    const QByteArray history = exampleHistory();
    const qsizetype secondLine = history.indexOf('\n') + 1;
    constexpr qint64 fiftyMegabytes = qint64{50} << 20;

    QTest::newRow("replaced by a folder")
        << std::function<bool()>(
               [] { return QFile::remove(historyPath) && QDir().mkdir(historyPath); })
        << QStringList{u"開けません。"_s,
                       u"理由：zenhonsuji.csv がファイルではなく、フォルダーになっています。"_s};
    QTest::newRow("cut in the middle of a record") << std::function<bool()>([=] {
        return writeFile(historyPath, history.left(secondLine + 4));
    }) << QStringList{u"最後の回「"_s, u"」（2\u00A0行目）は"_s};
    QTest::newRow("cut in the middle of a line end") << std::function<bool()>([=] {
        return writeFile(historyPath, history.left(secondLine - 1));
    }) << QStringList{u"異なる数字が 5\u00A0種類しかありません"_s};
    QTest::newRow("cut to nothing")
        << std::function<bool()>([] { return writeFile(historyPath, {}); })
        << QStringList{u"1\u00A0回分もないため"_s};
    QTest::newRow("one 50 MB line of records") << std::function<bool()>([] {
        return pikodane::fixtures::writeRepeated(historyPath, "12,34,5,40,7,", fiftyMegabytes);
    }) << QStringList{u"201\u00A0回分を超えています"_s, u"1\u00A0行目"_s};
    QTest::newRow("one 50 MB number") << std::function<bool()>([] {
        return pikodane::fixtures::writeRepeated(historyPath, "1234567890", fiftyMegabytes);
    }) << QStringList{u"大きすぎて読み込めません"_s, u"1\u00A0行目"_s};
    QTest::newRow("one 50 MB line of blanks") << std::function<bool()>([] {
        return pikodane::fixtures::writeRepeated(historyPath, " \t", fiftyMegabytes);
    }) << QStringList{u"大きすぎます"_s, u"1\u00A0MB"_s};
}

void HistoryFaultsTest::historyGoesBadMidRun()
{
    checkSpoiledHistory();
}

PIKODANE_WIDGET_TEST_MAIN(HistoryFaultsTest)

#include "tst_historyfaults.moc"
