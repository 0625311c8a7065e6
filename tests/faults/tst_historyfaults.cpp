// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The history file going bad while the program runs: after a good draw the file is
// replaced by a folder, cut short, made unreadable or turned into one huge line. Each
// time the window must show one message naming the file, keep the boxes and the note as
// they were, and draw again once the file is good.

#include "appsetup.h"
#include "historyfixtures.h"
#include "widgettest.h"
#include "windowdriver.h"
#include "withoutpermissionoverride.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iterator>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace pikodane::test;
using namespace Qt::StringLiterals;

namespace {

const QString historyPath = u"data/zenhonsuji.csv"_s;

// The six boxes hold six different numbers that the example history holds.
bool showsADraw(const frmmain &window)
{
    QSet<int> numbers;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const int n = window.number(i).toInt(&ok);
        if (!ok || n < 1 || n > 43)
            return false;
        numbers.insert(n);
    }
    return numbers.size() == 6;
}

} // namespace

class HistoryFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void historyGoesBadMidRun_data();
    void historyGoesBadMidRun();
    void historyMadeUnreadable();

private:
    // Draws once from the example history, spoils the file with `spoil`, draws again and
    // checks the message holds every one of `expected`, and that the boxes and the note
    // are kept; then mends the file and draws once more.
    void drawSpoilDrawMend(const std::function<bool()> &spoil, const QStringList &expected);

    std::optional<TemporaryWorkingDirectory> m_workDir;
};

void HistoryFaultsTest::init()
{
    m_workDir.emplace();
    QVERIFY(m_workDir->isValid());
    QVERIFY(QDir().mkdir(u"data"_s));
    QVERIFY(writeFile(historyPath, exampleHistory()));
}

void HistoryFaultsTest::cleanup()
{
    QFile::setPermissions(historyPath, QFile::ReadOwner | QFile::WriteOwner);
    m_workDir.reset();
}

void HistoryFaultsTest::drawSpoilDrawMend(const std::function<bool()> &spoil,
                                          const QStringList &expected)
{
    const auto window = showFreshWindow();
    auto *button = window->findChild<QPushButton *>(u"cmdatare"_s);
    window->findChild<QLineEdit *>(u"txtbikou"_s)->setText(u"今週のメモ"_s);
    MessageDriver driver;

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(showsADraw(*window), qPrintable(shownTexts(*window).join(u' ')));
    QCOMPARE(driver.texts(), QStringList());
    const QStringList before = shownTexts(*window);

    QVERIFY(spoil());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(driver.messages().size(), 1);
    const QString message = driver.texts().first();
    const QString file = QDir::toNativeSeparators(QDir::current().absoluteFilePath(historyPath));
    QVERIFY2(message.startsWith(u"履歴ファイル"_s), qPrintable(message));
    QVERIFY2(message.contains(u"\nファイル："_s + file + u"\n"_s), qPrintable(message));
    for (const QString &part : expected)
        QVERIFY2(message.contains(part), qPrintable(message + u" lacks "_s + part));
    QCOMPARE(shownTexts(*window), before);

    // The program goes on: once the file is good again, the next click draws.
    QFileInfo info(historyPath);
    if (info.isDir() && !info.isSymLink())
        QVERIFY(QDir(historyPath).removeRecursively());
    else if (!info.isFile() || info.isSymLink()) // a pipe would block the writing below
        QVERIFY(QFile::remove(historyPath));
    QFile::setPermissions(historyPath, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(writeFile(historyPath, exampleHistory()));
    for (int i = 0; i < 6; ++i)
        window->setNumber(i, QString());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(showsADraw(*window), qPrintable(shownTexts(*window).join(u' ')));
}

void HistoryFaultsTest::historyGoesBadMidRun_data()
{
    QTest::addColumn<std::function<bool()>>("spoil");
    QTest::addColumn<QStringList>("expected");

    const QByteArray history = exampleHistory();
    const qsizetype secondLine = history.indexOf('\n') + 1;
    constexpr qint64 fiftyMegabytes = qint64{50} << 20;

    QTest::newRow("replaced by a folder")
        << std::function<bool()>(
               [] { return QFile::remove(historyPath) && QDir().mkdir(historyPath); })
        << QStringList{u"開けません。"_s,
                       u"理由：この名前のものはファイルではなく、フォルダーです。"_s};
#ifdef Q_OS_UNIX
    // Opening a pipe with no writer would wait for one, and the window would freeze.
    QTest::newRow("replaced by a named pipe")
        << std::function<bool()>([] {
               return QFile::remove(historyPath) && ::mkfifo("data/zenhonsuji.csv", 0600) == 0;
           })
        << QStringList{u"開けません。"_s,
                       u"理由：この名前のものはファイルではなく、名前付きパイプです。"_s};
    // An endless device is refused before any reading, not read up to the size limit.
    QTest::newRow("replaced by a link to /dev/zero")
        << std::function<bool()>([] {
               return QFile::remove(historyPath) && QFile::link(u"/dev/zero"_s, historyPath);
           })
        << QStringList{u"開けません。"_s,
                       u"理由：この名前のものはファイルではなく、デバイスです。"_s};
#endif
    QTest::newRow("cut in the middle of a record") << std::function<bool()>([=] {
        return writeFile(historyPath, history.left(secondLine + 4));
    }) << QStringList{u"最後の回は"_s, u"（2\u00A0行目）"_s};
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
    }) << QStringList{u"扱える範囲"_s, u"1\u00A0行目"_s};
    QTest::newRow("one 50 MB line of blanks") << std::function<bool()>([] {
        return pikodane::fixtures::writeRepeated(historyPath, " \t", fiftyMegabytes);
    }) << QStringList{u"大きすぎます"_s, u"1\u00A0MB"_s};
}

void HistoryFaultsTest::historyGoesBadMidRun()
{
    QFETCH(std::function<bool()>, spoil);
    QFETCH(QStringList, expected);
    drawSpoilDrawMend(spoil, expected);
}

void HistoryFaultsTest::historyMadeUnreadable()
{
#ifdef Q_OS_LINUX
    // Root reads files whatever their permissions; without that power it is held to them.
    const WithoutFilePermissionOverride heldToPermissions;
#endif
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

PIKODANE_WIDGET_TEST_MAIN(HistoryFaultsTest)

#include "tst_historyfaults.moc"
