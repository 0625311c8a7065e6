// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Saves from the window that fail halfway, made up in the platform layer: a write that
// stops after some bytes, a sync to the disk that fails, and each of them with the
// cut-back failing too. The log must be byte for byte as before, or, where the cut-back
// failed, hold exactly the bytes written and say so; the boxes stay; a later save adds
// exactly one line. Besides: texts longer than a QLineEdit takes by default, which must be
// saved whole. A save past the process's file size limit is in tst_savefaults_unix.cpp.

#include "appendfile.h"
#include "appsetup.h"
#include "cp932.h"
#include "logline.h"
#include "partialsaves.h"
#include "savedwindow.h"
#include "testfaults.h"
#include "widgettest.h"
#include "windowdriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace pikodane::test;
using namespace Qt::StringLiterals;
using pikodane::AppendFault;
using pikodane::AppendStep;

namespace {

// The line a save at `now` writes, in code page 932.
QByteArray lineAt(const QDateTime &now)
{
    return pikodane::encodeCp932(pikodane::logLine(numbers, note, now)).bytes;
}

// 「日付：」, 「番号：」 and the note in code page 932, written out so that the checks need no
// converter of the system's (Qt for Windows has none for Shift_JIS).
const QByteArray dateLabel = QByteArray::fromHex("93FA95748146");
const QByteArray numbersLabel = QByteArray::fromHex("94D48D868146");
const QByteArray noteBytes = QByteArray::fromHex("8DA18F54816097888F54");

// Whether `bytes` are one whole line of the save of `numbers` and `note`.
bool isOneLine(const QByteArray &bytes)
{
    // Bytes as Latin-1 characters, one for one, so that the pattern can match them.
    static const QRegularExpression form(
        u"^"_s + QRegularExpression::escape(QString::fromLatin1(dateLabel)) +
        u"\\d{4}/\\d{2}/\\d{2}\\d{1,2}:\\d{2}:\\d{2}"_s +
        QRegularExpression::escape(
            QString::fromLatin1(numbersLabel + "7,14,21,28,35,42," + noteBytes + "\r\n")) +
        u"$"_s);
    return bytes.count('\n') == 1 && form.match(QString::fromLatin1(bytes)).hasMatch();
}

} // namespace

Q_DECLARE_METATYPE(AppendFault)
Q_DECLARE_METATYPE(LogAfter)

class SaveFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveFailsHalfway_data();
    void saveFailsHalfway();
    void pastedLongTextIsSavedWhole();

private:
    FreshFixture<TemporaryWorkingDirectory> m_workDir;
};

void SaveFaultsTest::init()
{
    QVERIFY(m_workDir.make());
}

void SaveFaultsTest::cleanup()
{
    m_workDir.remove();
}

void SaveFaultsTest::saveFailsHalfway_data()
{
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<AppendFault>("fault");
    QTest::addColumn<LogAfter>("after");
    QTest::addColumn<QStringList>("expected");

    const QString asBefore = u"\nログファイルは変更されていません。"_s;

    const QString mayRemain =
        u"\n書きかけの行を取り消せなかったため、その行がログファイルの末尾に残っている可能性が"
        u"あります"_s;
    const QString cannotWrite = u"ディスクの空き容量が足りないため、保存できませんでした。\n"_s;
    const QString cannotSync =
        u"ログファイルの内容をディスクに書き出せないため、保存できませんでした。\n"_s;

    const qint64 lineSize = lineAt(QDateTime::currentDateTime()).size();
    for (const PartialSave &row : partialSaves) {
        const AppendFault fault = row.faultFor(lineSize);
        QTest::newRow(row.name) << row.logExists << fault << row.after
                                << QStringList{fault.step == AppendStep::Write ? cannotWrite
                                                                               : cannotSync,
                                               fault.cutBackFails ? mayRemain : asBefore};
    }
}

void SaveFaultsTest::saveFailsHalfway()
{
    QFETCH(bool, logExists);
    QFETCH(AppendFault, fault);
    QFETCH(LogAfter, after);
    QFETCH(QStringList, expected);

    const QByteArray before = logExists ? earlierLines : QByteArray();
    if (logExists)
        QVERIFY(writeFile(logPath, before));

    const auto window = showWindowWithDraw();
    MessageDriver driver;

    const QDateTime start = QDateTime::currentDateTime();
    {
        const pikodane::ScopedAppendFault failing(fault);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    const QDateTime end = QDateTime::currentDateTime();

    QCOMPARE(driver.messages().size(), 1);
    const QString message = driver.texts().first();
    QVERIFY2(message.contains(u"ファイル："_s +
                              QDir::toNativeSeparators(QDir::current().filePath(logPath))),
             qPrintable(message));
    // Of a log that was not there, the message says nothing.
    for (const QString &part : expected)
        if (logExists || part != u"\nログファイルは変更されていません。"_s)
            QVERIFY2(message.contains(part), qPrintable(message + u" lacks "_s + part));
    QCOMPARE(message.contains(u"ログファイルは変更されていません。"_s),
             logExists && !fault.cutBackFails);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(window->number(i), numbers.at(static_cast<std::size_t>(i)));
    QCOMPARE(window->note(), note);

    const QByteArray afterFailure = readFile(logPath);
    switch (after) {
    case LogAfter::AsBefore:
        // A log that the failed save created is gone again.
        QCOMPARE(QFile::exists(logPath), logExists);
        QCOMPARE(afterFailure, before);
        break;
    case LogAfter::PartOfLine:
    case LogAfter::WholeLine: {
        QVERIFY(afterFailure.startsWith(before));
        const QByteArray kept = afterFailure.mid(before.size());
        // The line of one of the seconds the save ran in, cut where the write stopped.
        bool matches = false;
        for (QDateTime t = start.addMSecs(-start.time().msec()); t <= end && !matches;
             t = t.addSecs(1)) {
            const QByteArray line = lineAt(t);
            matches =
                kept == (after == LogAfter::WholeLine ? line : line.left(fault.bytesBeforeFailure));
        }
        QVERIFY2(matches, kept.toHex().constData());
        break;
    }
    }

    // Once the fault is gone, saving again adds exactly one line after what is there.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.messages().size(), 1);
    const QByteArray afterRetry = readFile(logPath);
    QVERIFY(afterRetry.startsWith(afterFailure));
    // After a partial line that could not be cut off, the new line starts on its own.
    const QByteArray newLine = afterFailure.isEmpty() || afterFailure.endsWith('\n') ? "" : "\r\n";
    const QByteArray added = afterRetry.mid(afterFailure.size());
    QVERIFY2(added.startsWith(newLine) && isOneLine(added.mid(newLine.size())),
             added.toHex().constData());
}

void SaveFaultsTest::pastedLongTextIsSavedWhole()
{
    const auto window = showFreshWindow();
    // Longer than the 32767 characters that a QLineEdit takes unless told otherwise.
    const QString longNumber = QString(40000, u'7');
    const QString longNote = u"長い備考"_s.repeated(10000);
    QList<QLineEdit *> boxes;
    for (int i = 0; i < 6; ++i)
        boxes << window->findChild<QLineEdit *>(u"txtnumber_%1"_s.arg(i));
    boxes << window->findChild<QLineEdit *>(u"txtbikou"_s);
    for (QLineEdit *box : std::as_const(boxes)) {
        QVERIFY(box != nullptr);
        QApplication::clipboard()->setText(box == boxes.last() ? longNote : longNumber);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text().size(), box == boxes.last() ? longNote.size() : longNumber.size());
    }

    MessageDriver driver;
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.texts(), QStringList());
    // 「長い備考」 in code page 932.
    const QByteArray longNoteBytes = QByteArray::fromHex("92B782A294F58D6C").repeated(10000);
    const QByteArray numbersPart = (longNumber.toLatin1() + ',').repeated(6);
    QVERIFY(readFile(logPath).endsWith(numbersLabel + numbersPart + longNoteBytes + "\r\n"));
}

PIKODANE_WIDGET_TEST_MAIN(SaveFaultsTest)

#include "tst_savefaults.moc"
