// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The window's commands end to end: 「当たれ！！」 on a history file, 保存 to the log, and the
// messages each failure shows, with the boxes and note kept as they were.

#include "appendfile.h"
#include "appsetup.h"
#include "testfaults.h"
#include "widgettest.h"
#include "windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

namespace {

void fill(frmmain &window, const QStringList &numbers, const QString &note)
{
    for (int i = 0; i < 6; ++i)
        window.setNumber(i, numbers.value(i));
    window.findChild<QLineEdit *>(u"txtbikou"_s)->setText(note);
}

void typeJapanese(QLineEdit *edit, const QString &reading, const QString &converted)
{
    QInputMethodEvent preedit(reading, {});
    QApplication::sendEvent(edit, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(converted);
    QApplication::sendEvent(edit, &commit);
}

} // namespace

class CommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawFromTheExampleHistory();
    void drawRefusesABadHistory_data();
    void drawRefusesABadHistory();
    void saveWithTheFocusInTheNote();
    void saveAfterClearingSaysNothingIsDrawn();
    void failedSaveKeepsTheBoxesAndTheLog_data();
    void failedSaveKeepsTheBoxesAndTheLog();

private:
    FreshFixture<TemporaryWorkingDirectory> m_workDir;
};

void CommandsTest::init()
{
    QVERIFY(m_workDir.make());
}

void CommandsTest::cleanup()
{
    m_workDir.remove();
}

void CommandsTest::drawFromTheExampleHistory()
{
    QVERIFY(QDir().mkdir(u"data"_s));
    QVERIFY(QFile::copy(exampleHistoryPath(), u"data/zenhonsuji.csv"_s));
    QSet<int> drawable;
    for (const QByteArray &line : readFile(u"data/zenhonsuji.csv"_s).split('\n'))
        for (const QByteArray &field : line.trimmed().split(',').mid(0, 5))
            if (!field.isEmpty())
                drawable.insert(field.toInt());

    const auto window = showFreshWindow();
    window->findChild<QLineEdit *>(u"txtbikou"_s)->setText(u"メモ"_s);
    auto *button = window->findChild<QPushButton *>(u"cmdatare"_s);
    MessageDriver driver;
    for (int round = 0; round < 20; ++round) {
        QTest::mouseClick(button, Qt::LeftButton);
        QSet<int> numbers;
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            const int number = window->number(i).toInt(&ok);
            QVERIFY2(ok, qPrintable(window->number(i)));
            QVERIFY2(drawable.contains(number), qPrintable(window->number(i)));
            numbers.insert(number);
        }
        QCOMPARE(numbers.size(), 6);
    }
    QCOMPARE(driver.texts(), QStringList());
    QCOMPARE(window->note(), u"メモ"_s);
    QVERIFY(!QFile::exists(u"seve.txt"_s));
}

void CommandsTest::drawRefusesABadHistory_data()
{
    QTest::addColumn<QByteArray>("history"); // empty: no history file at all
    QTest::addColumn<QStringList>("messageParts");

    // %DATA% stands for the data folder under the test's working directory.
    QTest::newRow("missing") << QByteArray()
                             << QStringList{u"zenhonsuji.csv が見つかりません。"_s,
                                            u"\n探したフォルダー：%DATA%\n"_s, u"作業フォルダー"_s};
    QTest::newRow("not an integer")
        << QByteArray("1,2,3,4,5,6\r\n7,8,x9,10,11,12\r\n")
        << QStringList{u"2\u00A0行目の「x9」は、数字として読めません。"_s,
                       u"\nファイル：%DATA%"_s + QDir::separator() + u"zenhonsuji.csv\n"_s};
    QTest::newRow("ends inside a record") << QByteArray("1,2,3,4,5,6\r\n7,8\r\n")
                                          << QStringList{u"最後の回「7,8」（2\u00A0行目）は"_s};
    QByteArray many;
    for (int i = 0; i < 202; ++i)
        many += "1,2,3,4,5,6\r\n";
    QTest::newRow("202 records") << many
                                 << QStringList{u"201\u00A0回分を超えています"_s, u"古い回"_s};
    QTest::newRow("one record") << QByteArray("1,2,3,4,5,6\r\n")
                                << QStringList{u"5\u00A0種類しかありません"_s};
}

void CommandsTest::drawRefusesABadHistory()
{
    QFETCH(QByteArray, history);
    QFETCH(QStringList, messageParts);

    QVERIFY(QDir().mkdir(u"data"_s));
    if (!history.isEmpty())
        QVERIFY(writeFile(u"data/zenhonsuji.csv"_s, history));

    const auto window = showFreshWindow();
    fill(*window, {u"9"_s, u"8"_s, QString(), u"手"_s, u"5"_s, u"4"_s}, u"前のメモ"_s);
    const QStringList before = shownTexts(*window);

    MessageDriver driver;
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdatare"_s), Qt::LeftButton);
    QCOMPARE(driver.messages().size(), 1);
    const QString message = driver.texts().first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir::current().absolutePath())),
             qPrintable(message));
    const QString dataFolder =
        QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"data"_s));
    for (QString part : messageParts)
        QVERIFY2(message.contains(part.replace(u"%DATA%"_s, dataFolder)), qPrintable(message));
    QCOMPARE(shownTexts(*window), before);
}

void CommandsTest::saveWithTheFocusInTheNote()
{
    const auto window = showFreshWindow();
    fill(*window, {u"5"_s, u"12"_s, u"19"_s, u"23"_s, u"33"_s, u"41"_s}, QString());
    auto *note = window->findChild<QLineEdit *>(u"txtbikou"_s);
    note->setFocus();
    waitForFocus(note);
    QCOMPARE(QApplication::focusWidget(), note);
    typeJapanese(note, u"こんしゅう"_s, u"今週〜来週"_s);

    MessageDriver driver;
    QTest::keyClick(note, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(note, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.texts(), QStringList());

    // Two lines in code page 932, each with its date and time, the numbers and the
    // note; the wave dash typed on Linux is saved as the one Windows writes.
    const QByteArray log = readFile(u"seve.txt"_s);
    const QList<QByteArray> lines = log.split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[2].isEmpty());
    // 「日付：」, 「番号：」 and 「今週〜来週」 in code page 932, written out so that the check
    // needs no converter of the system's (Qt for Windows has none for Shift_JIS); the bytes
    // are matched as Latin-1 characters, one for one.
    const auto latin1 = [](const char *hex) {
        return QRegularExpression::escape(QString::fromLatin1(QByteArray::fromHex(hex)));
    };
    const QRegularExpression form(u"^"_s + latin1("93FA95748146") +
                                  u"\\d{4}/\\d{2}/\\d{2}\\d{1,2}:\\d{2}:\\d{2}"_s +
                                  latin1("94D48D868146") + u"5,12,19,23,33,41,"_s +
                                  latin1("8DA18F54816097888F54") + u"\r$"_s);
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(form.match(QString::fromLatin1(lines[i])).hasMatch(),
                 lines[i].toHex().constData());
    }
    QCOMPARE(shownTexts(*window).last(), u"今週〜来週"_s);
}

void CommandsTest::saveAfterClearingSaysNothingIsDrawn()
{
    const auto window = showFreshWindow();
    fill(*window, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}, u"メモ"_s);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);

    MessageDriver driver;
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.texts(), QStringList{u"保存する番号が抽選されていません。"_s});
    QVERIFY(!QFile::exists(u"seve.txt"_s));
}

void CommandsTest::failedSaveKeepsTheBoxesAndTheLog_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("folderNamedLikeTheLog");
    QTest::addColumn<bool>("diskFullHalfway");
    QTest::addColumn<QString>("messageStart");

    // Where the message box's font has no glyph for it, the character is named by its code.
    const bool shown = QFontMetrics(QApplication::font("QMessageBox")).inFontUcs4(U'\U0001F3AF');
    QTest::newRow("emoji in the note")
        << u"当たり🎯"_s << false << false
        << (shown ? u"備考の欄の「🎯」（U+1F3AF）は Shift_JIS にない文字のため"_s
                  : u"備考の欄に Shift_JIS にない文字（U+1F3AF）があるため"_s);
    QTest::newRow("folder named seve.txt")
        << u"メモ"_s << true << false
        << u"ログファイルと同じ名前のフォルダーがあるため、保存できませんでした。\n"_s;
    QTest::newRow("disk full halfway")
        << u"メモ"_s << false << true
        << u"ディスクの空き容量が足りないため、保存できませんでした。\n"_s;
}

void CommandsTest::failedSaveKeepsTheBoxesAndTheLog()
{
    QFETCH(QString, note);
    QFETCH(bool, folderNamedLikeTheLog);
    QFETCH(bool, diskFullHalfway);
    QFETCH(QString, messageStart);

    const QByteArray before = "earlier line\r\n";
    if (folderNamedLikeTheLog) {
        QVERIFY(QDir().mkdir(u"seve.txt"_s));
    } else {
        QVERIFY(writeFile(u"seve.txt"_s, before));
    }

    const auto window = showFreshWindow();
    const QStringList numbers{u"7"_s, u"14"_s, u"21"_s, u"28"_s, u"35"_s, u"42"_s};
    fill(*window, numbers, note);
    const QStringList shownBefore = shownTexts(*window);

    MessageDriver driver;
    {
        std::optional<pikodane::ScopedAppendFault> fault;
        if (diskFullHalfway)
            fault.emplace(pikodane::AppendFault{pikodane::AppendStep::Write, 20, false});
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.texts().first().startsWith(messageStart), qPrintable(driver.texts().first()));
    QCOMPARE(shownTexts(*window), shownBefore);
    if (!folderNamedLikeTheLog)
        QCOMPARE(readFile(u"seve.txt"_s), before);
}

PIKODANE_WIDGET_TEST_MAIN(CommandsTest)

#include "tst_commands.moc"
