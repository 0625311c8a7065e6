// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The history reader, each case through the program's own read of a file: accepted shapes,
// each refusal with its line and text, bounded reading of huge input, a read that fails
// halfway, the files that cannot be read, the drawability check and the messages.

#include "fakes.h"
#include "historyfileerrors.h"
#include "historyload.h"
#include "historymessages.h"
#include "readfile.h"
#include "startplace.h"
#include "systemcodes.h"
#include "systemerror.h"
#include "testfaults.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <tuple>

using namespace pikodane;
using namespace pikodane::test;
using namespace Qt::StringLiterals;

// Runs the history reader on small, odd, huge and failing input and compares either the rows it
// loads or the refusal it returns, field by field. Most cases are rows of a table: a function
// ending in _data fills it, and Qt Test calls the matching test function once for each row, which
// loads the row's bytes or files into a fresh table. Later tests turn an error into the user's
// message and compare that text as a whole. The two declarations here let HistoryError and
// StartPlace be columns of such tables, so they must stand before the code that adds or fetches
// these columns.
Q_DECLARE_METATYPE(pikodane::HistoryError)
Q_DECLARE_METATYPE(pikodane::StartPlace)

namespace {

// Flattens the rows that count into one list, row after row, so that a whole table can be compared
// with QCOMPARE. It stops at rowCount because the rows past it can still hold values of an earlier
// load; an empty table gives an empty list.
QList<int> loaded(const HistoryTable &table)
{
    QList<int> values;
    for (int r = 0; r < table.rowCount; ++r)
        for (qint16 value : table.cells[static_cast<std::size_t>(r)])
            values << value;
    return values;
}

// Both ends are included: numbers(1, 12) gives twelve values, enough for two records. With `from`
// above `to` the list is empty.
QList<int> numbers(int from, int to)
{
    QList<int> values;
    for (int v = from; v <= to; ++v)
        values << v;
    return values;
}

// The values expected from records(count), in file order. The two must count in the same way, or
// the rows with 201 records fail though the reader is right.
QList<int> recordValues(int count)
{
    QList<int> values;
    // The values run from 1 to 43 and start over: i = 42 gives 43 and i = 43 gives 1 again. As 43
    // is no multiple of six, neighbouring records differ, so a row loaded into the wrong place
    // shows.
    for (int i = 0; i < count * HistoryTable::columns; ++i)
        values << i % 43 + 1;
    return values;
}

} // namespace

// Qt Test finds the private slots by name and pairs name_data() with name(); a slot without a
// partner, such as reloadFromShorterFile, runs once. A failed QVERIFY or QCOMPARE returns from the
// function it stands in, so the checks below it can rely on what the ones above have shown, for
// example that an optional error holds a value before it is read.
class TestHistoryLoad : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void fieldColumn_data();
    void fieldColumn();
    void hugeInputStopsEarly_data();
    void hugeInputStopsEarly();
    void readFailureAfterARefusal_data();
    void readFailureAfterARefusal();
    void readFailure_data();
    void readFailure();
    void fileErrors_data();
    void fileErrors();
    void reloadFromShorterFile();
    void rewrittenWhileRead_data();
    void rewrittenWhileRead();
    void drawable_data();
    void drawable();
    void outOfStep_data();
    void outOfStep();
    void hiddenCharacters_data();
    void hiddenCharacters();
    void missingHistory_data();
    void missingHistory();
    void missingHistoryOnThisSystem_data();
    void missingHistoryOnThisSystem();
    void notTextFiles_data();
    void notTextFiles();
    void messages_data();
    void messages();
};

// Most rows write the same twelve numbers in different shapes and expect the same two records.
// What they fix is that a record is six numbers in a row, wherever the line ends fall, and that
// blanks, blank lines and a leading byte-order mark add nothing.
void TestHistoryLoad::accepted_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("values"); // the loaded rows, six values each

    const QList<int> twelve = numbers(1, 12);
    QTest::newRow("CR LF") << QByteArray("1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n") << twelve;
    QTest::newRow("LF") << QByteArray("1,2,3,4,5,6\n7,8,9,10,11,12\n") << twelve;
    QTest::newRow("CR alone") << QByteArray("1,2,3,4,5,6\r7,8,9,10,11,12\r") << twelve;
    // A CR alone closes its field, and the LF that ends the next line closes another:
    // the two line ends are not one CR LF.
    QTest::newRow("CR alone, later LF") << QByteArray("1,2,3,4,5\r6\n7,8,9,10,11\r\n12") << twelve;
    // The end of the file closes the last field as a line end would; without that the 12 would be
    // lost and the second record would be one number short.
    QTest::newRow("no final line end") << QByteArray("1,2,3,4,5,6\r\n7,8,9,10,11,12") << twelve;
    // Blanks and tabs at the edges of a field are dropped. A tab between two digits is another
    // matter: refused_data expects it to be taken as a wrong separator.
    QTest::newRow("blanks around numbers")
        << QByteArray(" 1 ,\t2,3 , 4,5,6 \r\n7 ,8,9,10,11,\t12\t\r\n") << twelve;
    // A line with nothing but blanks is skipped and is not an empty field, even before the first
    // record or between two records. It still counts as a line when an error names one.
    QTest::newRow("blank lines") << QByteArray(
                                        "\r\n1,2,3,4,5,6\r\n\r\n  \t\r\n7,8,9,10,11,12\r\n\r\n\n")
                                 << twelve;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows it: written in one piece, the 1 would become part of the last escape.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "1,2,3,4,5,6\r\n7,8,9,10,11,12")
                                     << twelve;
    QTest::newRow("byte-order mark then blank line")
        << QByteArray("\xEF\xBB\xBF\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n") << twelve;
    // The seventh number is the first of the second record: 7 on the first line and 5 on the next
    // make twelve. The load accepts this since the total comes out even; outOfStep covers the
    // totals that do not.
    QTest::newRow("seven numbers on a line")
        << QByteArray("1,2,3,4,5,6,7\r\n8,9,10,11,12\r\n") << twelve;
    QTest::newRow("records across lines")
        << QByteArray("1,2,3\r\n4,5,6,7\r\n8\r\n9,10,11,12") << twelve;
    QTest::newRow("all on one line") << QByteArray("1,2,3,4,5,6,7,8,9,10,11,12") << twelve;
    // Cells are 16-bit signed, so both limits must load unchanged. A plus sign, leading zeros and
    // a negative zero are accepted spellings.
    QTest::newRow("signs, zeros and the 16-bit limits")
        << QByteArray("-32768,32767,0,+5,007,-0\r\n") << QList<int>{-32768, 32767, 0, 5, 7, 0};
    // Leading zeros do not count towards the size of a number: a field of 21 digits still loads as
    // 1. A limit on the length of the raw text would wrongly refuse these.
    QTest::newRow("many zeros in front")
        << QByteArray("000000000007,0000032767,-00000032768,+0000,00,000000000000000000001\r\n")
        << QList<int>{7, 32767, -32768, 0, 0, 1};
    // A file without numbers loads without an error and leaves no rows. Refusing it is the task of
    // checkDrawable, which reports too few numbers for a table with no rows.
    QTest::newRow("empty file") << QByteArray() << QList<int>();
    QTest::newRow("only blank lines") << QByteArray("\r\n \r\n\n") << QList<int>();
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << QList<int>();
    // 201 records are the most that load; one more is refused in refused_data. This row and that
    // one hold the limit from both sides.
    QTest::newRow("201 records") << records(201) << recordValues(201);
    // Once the table is full, only a further field may cause a refusal. Blank lines after the last
    // record must not be taken for the start of record 202.
    QTest::newRow("201 records and blank lines after") << records(201) + "\r\n\r\n  \r\n"
                                                       << recordValues(201);
    // There are 65535 line ends, so the 1 of 12 is the last byte of the first 64 KiB and the 2 the
    // first byte after it. A reader that worked in blocks of that size and closed the field at the
    // border would load 1 and 2.
    QTest::newRow("a number after nearly 64 KiB of line ends")
        << QByteArray((64 << 10) - 1, '\n') + "12,3,4,5,6,7" << QList<int>{12, 3, 4, 5, 6, 7};
}

// Loads each shape into a table that already claims five rows, then compares the error first and
// the values after it, so a refusal shows up as its error and not as a list that differs.
void TestHistoryLoad::accepted()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, values);

    HistoryTable table;
    table.rowCount = 5; // a load starts from row 0 whatever came before
    QCOMPARE(loadHistoryBytes(input, table), std::nullopt);
    QCOMPARE(loaded(table), values);
}

// Each row gives an input and all that the refusal must report. The line is 1-based and counts
// blank lines, the text is the field as the user will see it quoted, and the rows before the
// refusal stay counted in the table.
void TestHistoryLoad::refused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<HistoryErrorKind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rowsBefore"); // complete records read before the refusal
    // HistoryError::count: the field's column on its line for EmptyField, NotAnInteger and
    // OutOfRange, the fields read of the last record for EndsInsideRecord, the records
    // read for TooManyRecords and the byte limit for TooLarge.
    QTest::addColumn<int>("count");

    using K = HistoryErrorKind;
    // A good record put in front moves the fault to a later line and leaves one complete row, so
    // that a line, row or column count that never moves on would be noticed.
    const QByteArray one = "1,2,3,4,5,6\r\n";
    QTest::newRow("letter") << QByteArray("1,2,x,4,5,6\r\n") << K::NotAnInteger << 1
                            << QStringLiteral("x") << 0 << 3;
    QTest::newRow("letter O for zero after a blank line")
        << one + "\r\n7,8,9,1O,11,12\r\n"
        << K::NotAnInteger << 3 << QStringLiteral("1O") << 1 << 4;
    // A blank between digits neither joins them into 23 nor splits them into two numbers, and the
    // quoted text keeps it.
    QTest::newRow("blank inside a number")
        << QByteArray("1,2 3,4,5,6,7\n") << K::NotAnInteger << 1 << QStringLiteral("2 3") << 0 << 2;
    QTest::newRow("decimal") << one + "1.5,2,3,4,5,6" << K::NotAnInteger << 2
                             << QStringLiteral("1.5") << 1 << 1;
    QTest::newRow("lone sign") << QByteArray("1,-,3") << K::NotAnInteger << 1 << QStringLiteral("-")
                               << 0 << 2;
    // A file with a byte-order mark is UTF-8, so the text shown does not depend on the
    // system's code page.
    QTest::newRow("full-width digits") << QByteArray("\xEF\xBB\xBF"
                                                     "1,\xEF\xBC\x92,3")
                                       << K::NotAnInteger << 1 << QStringLiteral("２") << 0 << 2;
    QTest::newRow("byte-order mark not at the start")
        << "\xEF\xBB\xBF" + one +
               "\xEF\xBB\xBF"
               "7,8,9,10,11,12"
        << K::NotAnInteger << 2 << QStringLiteral("\uFFFD7") << 1 << 1;
    // What spreadsheet software on Japanese Windows saves: Shift_JIS (code page 932), or
    // UTF-16 for 「Unicode テキスト」. A field that is no UTF-8 is quoted as code page 932.
    QTest::newRow("Shift_JIS header") << QByteArray("\x89\xF1\x95\xCA,\x96\x7B\x90\x94"
                                                    "\x8E\x9A\x31\r\n1,2,3,4,5,6\r\n")
                                      << K::NotAnInteger << 1 << u"回別"_s << 0 << 1;
    QTest::newRow("Shift_JIS full-width digit")
        << one + "\x82\x50,2" << K::NotAnInteger << 2 << u"１"_s << 1 << 1;
    // The input is 33 bytes, and a quote holds at most 32. The 32 bytes would end inside the
    // eleventh character, so the quote goes back to the ten whole ones; the cut itself must not
    // make the field look like something other than UTF-8.
    QTest::newRow("UTF-8 cut inside a character")
        << QByteArray("\xE3\x81\x82").repeated(11) << K::NotAnInteger << 1
        << QString(10, u'あ') + u"…"_s << 0 << 1;
    // The size is given because the text holds zero bytes, at which a plain literal would end. The
    // literal is split before the 1 since an octal escape would otherwise take that digit in. No
    // field is read from such a file, hence the empty text and the count of 0.
    QTest::newRow("UTF-16, little-endian") << QByteArray("\xFF\xFE"
                                                         "5\0,\0"
                                                         "1\0",
                                                         8)
                                           << K::Utf16 << 1 << QString() << 0 << 0;
    // Again an explicit size and a split literal, for the same reasons: here the zero byte comes
    // before each character, and the digit 5 would join the octal escape.
    QTest::newRow("UTF-16, big-endian") << QByteArray("\xFE\xFF\0"
                                                      "5\0,",
                                                      6)
                                        << K::Utf16 << 1 << QString() << 0 << 0;
    // What spreadsheet software writes as 「テキスト (タブ区切り)」, or as 「Unicode テキスト」
    // once an editor has saved it again as UTF-8 or code page 932: tabs, not commas.
    QTest::newRow("separated by tabs")
        << QByteArray("5\t10\t19\t23\t29\t37\r\n9\t23\t27\t30\t33\t41\r\n") << K::TabSeparated << 1
        << u"5 10 19 23 29 37"_s << 0 << 1;
    // The line has no comma, so all of it is one field in column 1. Its tabs are quoted as blanks.
    QTest::newRow("separated by tabs, UTF-8 header")
        << QByteArray("\xEF\xBB\xBF\xE5\x9B\x9E\t\xE6\x9C\xAC\xE6\x95\xB0\xE5\xAD\x97"
                      "1\r\n1\t5\t10\r\n")
        << K::TabSeparated << 1 << u"回 本数字1"_s << 0 << 1;
    // The quote stops after 32 bytes: 4 + 1 + 8 + 1 + 7 + 1 + 7 + 1 make 30, and the next two-byte
    // character fills the rest. The cut falls between two characters, so that last one is kept
    // before the ellipsis.
    QTest::newRow("separated by tabs, Shift_JIS header, cut short")
        << QByteArray(
               "\x89\xF1\x95\xCA\t\x92\x8A\x82\xB9\x82\xF1\x93\xFA\t\x96\x7B\x90\x94"
               "\x8E\x9A\x31\t\x96\x7B\x90\x94\x8E\x9A\x32\t\x96\x7B\x90\x94\x8E\x9A\x33\r\n")
        << K::TabSeparated << 1 << u"回別 抽せん日 本数字1 本数字2 本…"_s << 0 << 1;
    // One tab inside a field is enough for this kind, even where the other fields of the line are
    // separated by commas. The column is that of the field, here 2.
    QTest::newRow("a tab inside one field") << one + "7,8\t9,10,11,12\r\n"
                                            << K::TabSeparated << 2 << u"8 9"_s << 1 << 2;
    // The outer tabs are trimmed before the field is judged. What is left holds a space and no
    // tab, so it is a bad number and not a wrong separator.
    QTest::newRow("tabs around a field, a blank inside")
        << QByteArray("1,\t2 3\t,4") << K::NotAnInteger << 1 << u"2 3"_s << 0 << 2;
    // A tab beside control characters does not mean a table separated by tabs: advice to save with
    // commas would not help with binary data. In the quote the control characters become
    // replacement characters and the tab a blank.
    QTest::newRow("a tab in binary") << QByteArray("PK\x03\x04\t\x01", 6) << K::NotAnInteger << 1
                                     << u"PK\uFFFD\uFFFD \uFFFD"_s << 0 << 1;
    QTest::newRow("binary") << QByteArray("\x01\x02\x03\x04", 4) << K::NotAnInteger << 1
                            << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD") << 0 << 1;
    // 32768 is one more than a cell can hold. It must be refused, not stored as -32768.
    QTest::newRow("too large") << QByteArray("1,2,32768,4,5,6") << K::OutOfRange << 1
                               << QStringLiteral("32768") << 0 << 3;
    // The zeros in front do not hide the size of the number, and the quote keeps them, so that the
    // user finds the field as it is written.
    QTest::newRow("too large behind zeros") << QByteArray("1,0000040000") << K::OutOfRange << 1
                                            << QStringLiteral("0000040000") << 0 << 2;
    // This is 2 to the power of 32, plus 1: arithmetic in 32 bits that wrapped around would take
    // it for 1 and load it.
    QTest::newRow("ten digits") << QByteArray("1,4294967297") << K::OutOfRange << 1
                                << QStringLiteral("4294967297") << 0 << 2;
    QTest::newRow("too small") << one + one + "1,2,3,4,5,-32769\r\n"
                               << K::OutOfRange << 3 << QStringLiteral("-32769") << 2 << 6;
    // Too long to quote whole, yet still told apart by its content: a hundred digits are a number
    // out of range, while a hundred letters are no number. The first 32 characters are quoted,
    // then an ellipsis.
    QTest::newRow("long number, cut short") << QByteArray(100, '9') << K::OutOfRange << 1
                                            << QString(32, u'9') + QStringLiteral("…") << 0 << 1;
    QTest::newRow("long text, cut short") << QByteArray(100, 'a') << K::NotAnInteger << 1
                                          << QString(32, u'a') + QStringLiteral("…") << 0 << 1;
    // The gap is reported and not skipped, although six numbers would be left without it: skipping
    // would move every later number one column to the left.
    QTest::newRow("two commas") << QByteArray("1,,3,4,5,6,7\r\n") << K::EmptyField << 1 << QString()
                                << 0 << 2;
    // One comma too many after the six numbers of a line: not a seventh number missing.
    QTest::newRow("comma at line end") << one + "1,2,3,4,5,6,\r\n"
                                       << K::StrayComma << 2 << QString() << 2 << 7;
    // The end of the file counts as the end of the line, and the blank after the comma is no
    // field. Both records are complete by then, so two rows stay counted.
    QTest::newRow("comma and blanks at file end")
        << one + "1,2,3,4,5,6, " << K::StrayComma << 2 << QString() << 2 << 7;
    // A comma at a line end is only a stray one after exactly six numbers. After three it leaves
    // an empty fourth field, even though the next line would complete the record.
    QTest::newRow("comma at line end after three numbers")
        << QByteArray("1,2,3,\r\n4,5,6\r\n") << K::EmptyField << 1 << QString() << 0 << 4;
    // Seven numbers are no full line either: the seventh has begun the second record, so the comma
    // leaves an empty eighth field, and one row is complete.
    QTest::newRow("comma at line end after seven numbers")
        << QByteArray("1,2,3,4,5,6,7,\r\n") << K::EmptyField << 1 << QString() << 1 << 8;
    // With two commas the seventh field is closed by a comma and not by the line end, so it counts
    // as empty. It stands right behind the first complete record.
    QTest::newRow("two commas after six numbers")
        << QByteArray("1,2,3,4,5,6,,\r\n") << K::EmptyField << 1 << QString() << 1 << 7;
    QTest::newRow("comma at file end")
        << QByteArray("1,2,3,4,5,") << K::EmptyField << 1 << QString() << 0 << 6;
    QTest::newRow("ends inside a record")
        << one + "7,8\r\n"
        << K::EndsInsideRecord << 2 << QStringLiteral("7,8") << 1 << 2;
    QTest::newRow("ends inside a record without line end")
        << one + "7,8,9\r\n10" << K::EndsInsideRecord << 3 << QStringLiteral("7,8,9,10") << 1 << 4;
    // The line is that of the last number read, not the end of the file: the blank lines after it
    // would lead the user to a place with nothing to mend.
    QTest::newRow("ends inside a record, then blank lines")
        << one + "7\r\n\r\n\r\n"
        << K::EndsInsideRecord << 2 << QStringLiteral("7") << 1 << 1;
    QTest::newRow("one record short of six") << QByteArray("1,2,3,4,5") << K::EndsInsideRecord << 1
                                             << QStringLiteral("1,2,3,4,5") << 0 << 5;
    // The text is the first number of record 202, at index 1206 of the sequence: 1206 % 43 is 2,
    // plus 1 gives 3. The count is the 201 records that were stored, without the one refused.
    QTest::newRow("202 records") << records(202) << K::TooManyRecords << 202
                                 << QString::number(201 * 6 % 43 + 1) << 201 << 201;
    QTest::newRow("201 records and one more number")
        << records(201) + "\r\n 7" << K::TooManyRecords << 203 << QStringLiteral("7") << 201 << 201;
    // A field is checked before the room in the table: behind a full table a bad field is still
    // reported as bad, with its column, and not as one record too many.
    QTest::newRow("201 records and a bad field")
        << records(201) + "x" << K::NotAnInteger << 202 << QStringLiteral("x") << 201 << 1;
    QTest::newRow("CR LF 64 KiB into the file")
        << QByteArray((64 << 10) - 12, ' ') + "1,2,3,4,5,6\r\nx" << K::NotAnInteger << 2
        << QStringLiteral("x") << 1 << 1;
    // One byte over the limit, all of it line ends, so that no field can be refused before the
    // size is. After maxHistoryBytes + 1 line ends the reader stands on line maxHistoryBytes + 2;
    // the count carries the limit itself.
    QTest::newRow("too large a file of blank lines")
        << QByteArray(maxHistoryBytes + 1, '\n') << K::TooLarge
        << static_cast<int>(maxHistoryBytes + 2) << QString() << 0
        << static_cast<int>(maxHistoryBytes);
}

// The table is checked after a refusal too: complete records read before the bad place stay
// counted. A caller must therefore look at the error and not at rowCount to know whether a load
// went well.
void TestHistoryLoad::refused()
{
    QFETCH(QByteArray, input);
    QFETCH(HistoryErrorKind, kind);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(int, rowsBefore);
    QFETCH(int, count);

    HistoryTable table;
    const auto error = loadHistoryBytes(input, table);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
    QCOMPARE(error->line, line);
    QCOMPARE(error->text, text);
    QCOMPARE(table.rowCount, rowsBefore);
    QCOMPARE(error->count, count);
}

// The column counts from 1 and starts again on each line; it is not the place in the record. These
// rows give the reader different reasons to stop and expect the same way of counting from each.
void TestHistoryLoad::fieldColumn_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<HistoryErrorKind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // 1-based, on its line

    using K = HistoryErrorKind;
    const QByteArray one = "1,2,3,4,5,6\r\n";
    QTest::newRow("empty field") << one + "7,8,,10" << K::EmptyField << 2 << 3;
    QTest::newRow("letter") << one + "7,8,x,10" << K::NotAnInteger << 2 << 3;
    // The size is passed because the constructor would otherwise end at the NUL. The 9 before it
    // must not be accepted as a number: the NUL belongs to the field, which is refused in column
    // 3.
    QTest::newRow("NUL") << one + QByteArray("7,8,9\0,10", 10) << K::NotAnInteger << 2 << 3;
    QTest::newRow("first field") << QByteArray("x") << K::NotAnInteger << 1 << 1;
    // The x would be the first number of the second record, but it is the seventh field the user
    // sees on that line, so 7 is reported.
    QTest::newRow("seventh on its line")
        << QByteArray("1,2,3,4,5,6,x") << K::NotAnInteger << 1 << 7;
    QTest::newRow("out of range") << one + "1,2,3,4,5,40000" << K::OutOfRange << 2 << 6;
    // Forty digits are more than a quote holds. Cutting the text must not disturb the column, nor
    // the choice between out of range and not a number, which the next row checks with letters.
    QTest::newRow("too long to be a number")
        << one + "7," + QByteArray(40, '9') << K::OutOfRange << 2 << 2;
    QTest::newRow("too long, text")
        << one + "7," + QByteArray(40, 'a') << K::NotAnInteger << 2 << 2;
}

void TestHistoryLoad::fieldColumn()
{
    QFETCH(QByteArray, input);
    QFETCH(HistoryErrorKind, kind);
    QFETCH(int, line);
    QFETCH(int, column);

    HistoryTable table;
    const auto error = loadHistoryBytes(input, table);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
    QCOMPARE(error->line, line);
    QCOMPARE(error->count, column);
}

// Four inputs of 20 MiB that keep a reader busy in different ways: very many fields on one line,
// one field that never closes, bytes that are no text, and lines without any field.
void TestHistoryLoad::hugeInputStopsEarly_data()
{
    QTest::addColumn<QByteArray>("input");

    constexpr qsizetype size = 20 << 20;
    QByteArray digitsAndCommas;
    digitsAndCommas.reserve(size);
    while (digitsAndCommas.size() < size)
        digitsAndCommas += "12,3,45,";
    QTest::newRow("digits and commas on one line") << digitsAndCommas;
    QTest::newRow("one endless number") << QByteArray(size, '7');
    QTest::newRow("binary") << QByteArray(size, '\0');
    QTest::newRow("blank lines") << QByteArray(size, '\n');
}

// The rows are refused for different reasons, so the test asks only that there is an error and
// that it is not the one set up to show a read past the limit.
void TestHistoryLoad::hugeInputStopsEarly()
{
    QFETCH(QByteArray, input);

    // One byte past the limit tells a file that is too large; a read beyond it would fail.
    const ScopedReadFault noFurther({maxHistoryBytes + 1});
    HistoryTable table;
    const auto error = loadHistoryBytes(input, table);
    QVERIFY(error);
    QVERIFY2(error->kind != HistoryErrorKind::ReadFailed, "read past the limit");
}

// Each input holds something the parser refuses and then runs on for megabytes, so that there is a
// part of the file, well behind the refusal, at which the disk can fail.
void TestHistoryLoad::readFailureAfterARefusal_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<HistoryErrorKind>("kind"); // once the disk reads again

    const QByteArray more(4 << 20, '\n');
    QTest::newRow("a letter first") << "1,x," + more << HistoryErrorKind::NotAnInteger;
    QTest::newRow("one endless number") << QByteArray(4 << 20, '7') << HistoryErrorKind::OutOfRange;
    QTest::newRow("202 records") << records(202) + more << HistoryErrorKind::TooManyRecords;
}

void TestHistoryLoad::readFailureAfterARefusal()
{
    QFETCH(QByteArray, input);
    QFETCH(HistoryErrorKind, kind);

    // The file is read, up to the byte limit, before it is parsed: a disk or network error
    // anywhere in what is read is the one reported, even after a field that would be
    // refused, so that the user learns of the failing disk first.
    HistoryTable table;
    // Declared outside the block, so that the result outlives the fault. The fault must be gone
    // before the second load below, or that load would fail in the same way.
    std::optional<HistoryError> error;
    {
        // A quarter of the byte limit lies inside the part that is read, so the read is sure to
        // reach the fault even though it stops at the limit.
        const ScopedReadFault afterTheRefusal({maxHistoryBytes / 4});
        error = loadHistoryBytes(input, table);
    }
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::ReadFailed);

    // The same bytes without the fault now give the parser's own refusal. This shows that the
    // input did hold one and that the read error had taken its place.
    error = loadHistoryBytes(input, table);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
}

// The fault is placed where a reader could go wrong in its own way: with nothing read, within a
// record, right after a complete record, and with all but the last byte read.
void TestHistoryLoad::readFailure_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("bytesBeforeFailure");

    const QByteArray history = records(3);
    QTest::newRow("before the first byte") << history << qint64{0};
    QTest::newRow("inside the first record") << history << qint64{2};
    // indexOf finds the line feed that ends the first record; one more is the number of bytes up
    // to and including it. A whole record has then been read, and it still must not count.
    QTest::newRow("after the first record") << history << qint64{history.indexOf('\n') + 1};
    QTest::newRow("one byte before the end") << history << history.size() - 1;
}

// The table starts with two good rows to show that a failed read clears the count of an earlier
// load. This differs from a refused field, after which the records before it stay counted.
void TestHistoryLoad::readFailure()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, bytesBeforeFailure);

    // A disk or network error halfway through the program's own read of the file: no row
    // of what was read before counts.
    HistoryTable table = tableOf({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    std::optional<HistoryError> error;
    {
        const ScopedReadFault fault({bytesBeforeFailure});
        error = loadHistoryBytes(input, table);
    }
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::ReadFailed);
    QCOMPARE(error->problem, ReadProblem::ReadError);
    // The names of the two codes are compared, so that a failure prints names and not bare numbers
    // that differ between systems.
    QCOMPARE(systemErrorName(error->systemError), systemErrorName(codes::readFault));
    QCOMPARE(table.rowCount, 0);

    // Once the fault is gone, the same file loads.
    QCOMPARE(loadHistoryBytes(input, table), std::nullopt);
    QCOMPARE(table.rowCount, 3);
}

// The cases that can be made on any system. The values of a row must follow the order of
// addFileErrorColumns: the maker, kind, problem, file type, name of the code, and whether the case
// depends on permissions.
void TestHistoryLoad::fileErrors_data()
{
    addFileErrorColumns();

    using K = HistoryErrorKind;
    using P = ReadProblem;
    using T = FileType;
    // The working folder starts out empty, so there is nothing to make: the data folder itself is
    // missing.
    QTest::newRow("no data folder")
        << std::function<bool()>([] { return true; }) << K::Missing << P::Missing << T::Regular
        << codeName(codes::folderMissing) << false;
    // The kind and the problem are the same as without a data folder; the expected code is a
    // separate constant for this case.
    QTest::newRow("no file in the data folder")
        << std::function<bool()>([] { return QDir().mkdir(u"data"_s); }) << K::Missing << P::Missing
        << T::Regular << codeName(codes::fileMissing) << false;
    // mkpath makes the parent folders as well, so this leaves a folder with the history's own name
    // inside data.
    QTest::newRow("a folder") << std::function<bool()>([] { return QDir().mkpath(historyPath); })
                              << K::CannotOpen << P::NotAFile << T::Folder
                              << codeName(codes::folderReadAsFile) << false;
    // Here `data` is itself a file, so the path cannot be followed to its end. The file type stays
    // Regular because it is only set when something that is no file stands at the history's path.
    QTest::newRow("data is a file")
        << std::function<bool()>([] { return writeFile(u"data"_s, "1,2,3,4,5,6\r\n"); })
        << K::CannotOpen << P::NotAFolder << T::Regular << codeName(codes::dataIsAFile) << false;
}

// checkFileError fetches the row itself, as Qt Test keeps the current row for any function called
// from the test. Its failed checks return only from there, so code added after the call would
// still run.
void TestHistoryLoad::fileErrors()
{
    checkFileError();
}

// One table is used for two loads, as the program does between draws. 201 rows are followed by
// two, so the count must come down and the first rows must be overwritten; the old values behind
// them must no longer count.
void TestHistoryLoad::reloadFromShorterFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenhonsuji.csv"));
    HistoryTable table;
    QVERIFY(writeFile(path, records(201)));
    QCOMPARE(loadHistoryFile(path, table), std::nullopt);
    QCOMPARE(table.rowCount, 201);

    QVERIFY(writeFile(path, "40,41,42,43,1,2\r\n3,4,5,6,7,8"));
    QCOMPARE(loadHistoryFile(path, table), std::nullopt);
    QCOMPARE(loaded(table), (QList<int>{40, 41, 42, 43, 1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestHistoryLoad::rewrittenWhileRead_data()
{
    // What another program writes over the history in place, once each time a read is
    // halfway through it, one version after another; then nothing more.
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QByteArray>("version"); // the one whose rows are loaded; none: refused

    // Both versions are 100 lines of 13 bytes, 1300 bytes in all. As the length never changes, a
    // reader that only compared sizes would miss the rewrite, and a new version written over the
    // old one leaves no tail behind.
    const QByteArray a = QByteArray("1,2,3,4,5,6\r\n").repeated(100);
    const QByteArray b = QByteArray("7,8,9,1,2,3\r\n").repeated(100);
    QTest::newRow("once") << QList<QByteArray>{b} << b;
    // The last write puts back the content the file began with. The rows of that version are
    // right, though the reader met the other one on the way.
    QTest::newRow("back and forth") << QList<QByteArray>{b, a} << a;
    QTest::newRow("three times") << QList<QByteArray>{b, a, b} << b;
    QList<QByteArray> endless;
    // Fifty versions taking turns, meant to be more than the reader has patience for; the test
    // checks that some were left over when it gave up.
    for (int i = 0; i < 50; ++i)
        endless << (i % 2 == 0 ? b : a);
    QTest::newRow("at every read") << endless << QByteArray();
}

// Changes the file from inside the read. The load must either return one version as a whole or say
// that the file keeps changing, in which case no row counts.
void TestHistoryLoad::rewrittenWhileRead()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QByteArray, version);

    // An editor that saves in place, not by a new file renamed over the old one: the rows
    // loaded are never some of the old and some of the new.
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"zenhonsuji.csv"_s);
    // The same text as version `a` of the table. Half of its 1300 bytes is 650, exactly 50 lines,
    // so a mixture of two versions would still parse as 100 good records: no check of the content
    // alone could find it.
    const QByteArray first = QByteArray("1,2,3,4,5,6\r\n").repeated(100);
    QVERIFY(writeFile(path, first));
    qsizetype written = 0;
    HistoryTable table;
    std::optional<HistoryError> error;
    {
        // The change runs when a read has passed half of the file. It writes the next version, or
        // nothing once all are written, so that a later read can find the file at rest.
        const ScopedReadChange change({first.size() / 2, [&] {
                                           if (written == writes.size())
                                               return;
                                           QFile file(path);
                                           // ReadWrite opens the file without cutting it, and the
                                           // write starts at its first byte. Opening for writing
                                           // alone would empty the file first, and the reader
                                           // would meet a short file instead of a mixture.
                                           if (file.open(QIODevice::ReadWrite))
                                               file.write(writes[written++]);
                                       }});
        error = loadHistoryFile(path, table);
    }
    if (version.isEmpty()) {
        // It is said, and nothing of it is kept.
        QVERIFY(error);
        QCOMPARE(error->kind, HistoryErrorKind::KeepsChanging);
        QCOMPARE(table.rowCount, 0);
        // The reader must stop by its own limit. Had all fifty versions been used up, the file
        // would have come to rest, and the refusal would prove nothing.
        QVERIFY(written < writes.size());
        return;
    }
    QCOMPARE(error, std::nullopt);
    HistoryTable expected;
    // The expected rows come from parsing the version's bytes directly, with no file between, so
    // they cannot suffer from the rewriting that is under test.
    QCOMPARE(parseHistory(version, expected), std::nullopt);
    QCOMPARE(loaded(table), loaded(expected));
    // Every version was written, so the rows loaded are those of the last one and not of a version
    // seen earlier.
    QCOMPARE(written, writes.size());
}

// A draw needs six different numbers in columns 1 to 5 of the rows that count; the sixth column is
// never drawn. The rows here stand just below or just at that limit.
void TestHistoryLoad::drawable_data()
{
    QTest::addColumn<QList<QList<int>>>("rows");
    QTest::addColumn<int>("loadedRows"); // rows past it hold values of an earlier load
    QTest::addColumn<QString>("tooFew"); // the numbers listed when refused; empty: drawable

    QTest::newRow("no rows") << QList<QList<int>>{{1, 2, 3, 4, 5, 6}} << 0 << QStringLiteral("");
    QTest::newRow("one record: its sixth number is never drawn")
        << QList<QList<int>>{{1, 2, 3, 4, 5, 6}} << 1 << QStringLiteral("1、2、3、4、5");
    // The numbers are listed in the order they are first met, row by row: 5, 4 and 3 from the
    // first row, then 1 and 2 from the second. The 9, 8 and 7 of the sixth column are left out.
    QTest::newRow("five numbers repeated")
        << QList<QList<int>>{{5, 4, 5, 4, 3, 9}, {1, 2, 1, 2, 3, 8}, {3, 3, 3, 3, 3, 7}} << 3
        << QStringLiteral("5、4、3、1、2");
    // The third row is in the table, but only two rows count. If it were looked at, its 6 would be
    // the sixth number and the table would pass.
    QTest::newRow("the sixth number only in an old row")
        << QList<QList<int>>{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {6, 6, 6, 6, 6, 6}} << 2
        << QStringLiteral("1、2、3、4、5");
    // The least that can be drawn from: 1 comes from the first row and 2 to 6 from the second, six
    // in all without the sixth column.
    QTest::newRow("six numbers over two rows")
        << QList<QList<int>>{{1, 1, 1, 1, 1, 9}, {2, 3, 4, 5, 6, 9}} << 2 << QString();
    QTest::newRow("a real history")
        << QList<QList<int>>{{5, 10, 19, 23, 29, 37}, {9, 23, 27, 30, 33, 41}} << 2 << QString();
}

void TestHistoryLoad::drawable()
{
    QFETCH(QList<QList<int>>, rows);
    QFETCH(int, loadedRows);
    QFETCH(QString, tooFew);

    HistoryTable table = tableOf(rows);
    // Lowers the count after the table is filled, which leaves values behind it as a shorter file
    // loaded after a longer one does.
    table.rowCount = static_cast<qint16>(loadedRows);
    const auto error = checkDrawable(table);
    // A null string, not merely an empty one, marks a drawable table, since a refusal may have no
    // numbers to list.
    if (tooFew.isNull()) {
        QCOMPARE(error, std::nullopt);
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::TooFewNumbers);
    QCOMPARE(error->text, tooFew);
    // The expected count is taken from the list itself. Splitting a text without content would
    // give one empty part; skipping empty parts makes that 0.
    QCOMPARE(error->count, static_cast<int>(tooFew.split(u'、', Qt::SkipEmptyParts).size()));
}

void TestHistoryLoad::outOfStep_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<HistoryErrorKind>("kind");
    QTest::addColumn<int>("line");        // where the error is found
    QTest::addColumn<int>("unevenLine");  // the first line without six numbers; 0: none
    QTest::addColumn<int>("unevenCount"); // the numbers it holds

    using K = HistoryErrorKind;
    const QByteArray one = "1,2,3,4,5,6\r\n";
    // A bonus number written in shifts every later record: the last line is then short,
    // though it is the fourth line that is wrong.
    QTest::newRow("a bonus number on line 4")
        << one.repeated(3) + "1,2,3,4,5,6,7\r\n" + one.repeated(6) << K::EndsInsideRecord << 10 << 4
        << 7;
    // Here the line where the error is found and the first uneven line are the same. The message
    // depends on this difference, as messages_data shows.
    QTest::newRow("the last line short") << one + one + "7,8\r\n"
                                         << K::EndsInsideRecord << 3 << 3 << 2;
    QTest::newRow("the last line short, no line end")
        << one + "7,8,9" << K::EndsInsideRecord << 2 << 2 << 3;
    QTest::newRow("one record over two lines, then short")
        << one + "1,2,3\r\n4,5,6\r\n7" << K::EndsInsideRecord << 4 << 2 << 3;
    QTest::newRow("201 records, one line of five")
        << one.repeated(100) + "1,2,3,4,5\r\n" + one.repeated(101) << K::TooManyRecords << 202
        << 101 << 5;
    // Every line is even, so there is no line to blame and both values stay 0: the file simply
    // holds too much.
    QTest::newRow("202 records of six") << one.repeated(202) << K::TooManyRecords << 202 << 0 << 0;
}

void TestHistoryLoad::outOfStep()
{
    QFETCH(QByteArray, input);
    QFETCH(HistoryErrorKind, kind);
    QFETCH(int, line);
    QFETCH(int, unevenLine);
    QFETCH(int, unevenCount);

    HistoryTable table;
    const auto error = loadHistoryBytes(input, table);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
    QCOMPARE(error->line, line);
    QCOMPARE(error->unevenLine, unevenLine);
    QCOMPARE(error->unevenLineCount, unevenCount);
}

// A character that cannot be seen would make the quoted field look like a good number, so the
// error carries its code. Characters that can be seen give no code, even where they are no ASCII
// digits.
void TestHistoryLoad::hiddenCharacters_data()
{
    QTest::addColumn<QByteArray>("input"); // UTF-8, after a byte-order mark
    QTest::addColumn<int>("hidden");       // the code the message names; -1: none
    QTest::addColumn<int>("column");       // the field's, on its line

    // The literal is split after the escape because the 3 is a hex digit and would be taken into
    // it.
    QTest::newRow("right-to-left override") << QByteArray("1,2\xE2\x80\xAE"
                                                          "3,4")
                                            << 0x202E << 2;
    QTest::newRow("left-to-right isolate") << QByteArray("1,\xE2\x81\xA6"
                                                         "2")
                                           << 0x2066 << 2;
    QTest::newRow("Arabic letter mark") << QByteArray("\xD8\x9C"
                                                      "1")
                                        << 0x061C << 1;
    // Two such characters stand in one field, and the first is the one named.
    QTest::newRow("control, then override") << QByteArray("1,\x1B[2\xE2\x80\xAE") << 0x001B << 2;
    QTest::newRow("byte-order mark inside") << QByteArray("1,\xEF\xBB\xBF"
                                                          "2")
                                            << 0xFEFF << 2;
    // A NUL is a character of its own, named like any other.
    QTest::newRow("NUL") << QByteArray("3\0", 2) << 0x0000 << 1;
    // The override comes after forty letters, beyond the 32 characters that are quoted. It is not
    // looked for there, and the field is reported by its quoted start alone.
    QTest::newRow("in a field too long") << QByteArray(40, 'a') + "\xE2\x80\xAE" << -1 << 1;
    QTest::newRow("letters only") << QByteArray("1,2,abc") << -1 << 3;
    QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x92") << -1 << 1;
}

void TestHistoryLoad::hiddenCharacters()
{
    QFETCH(QByteArray, input);
    QFETCH(int, hidden);
    QFETCH(int, column);

    HistoryTable table;
    // The byte-order mark fixes the encoding as UTF-8 for each row. It is not part of the first
    // field, so the columns stay as the table gives them.
    const auto error = loadHistoryBytes("\xEF\xBB\xBF" + input, table);
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::NotAnInteger);
    QCOMPARE(error->count, column);
    // -1 stands for no hidden character, since 0 is taken: it is the code of NUL, which must be
    // named too.
    QCOMPARE(error->hiddenCharacter ? static_cast<int>(*error->hiddenCharacter) : -1, hidden);
    const QString message = historyErrorMessage(*error, historyPath);
    // The message must not pass on what it warns about: an override copied into it would turn the
    // text around it. Apart from line feeds, no control or format character may be left.
    for (const QChar ch : message)
        QVERIFY2(ch == u'\n' || (ch.category() != QChar::Other_Control &&
                                 ch.category() != QChar::Other_Format),
                 qPrintable(QString::number(ch.unicode(), 16)));
    // The code is shown in capitals with at least four digits, so 0x1B appears as U+001B.
    if (hidden >= 0)
        QVERIFY2(message.contains(
                     QStringLiteral("（U+%1）")
                         .arg(QString::number(hidden, 16).rightJustified(4, u'0').toUpper())),
                 qPrintable(message));
}

// The message is put together from whole lines, and each row names the lines it needs and their
// order. Which ones apply depends on the system, the folder the program was started in, whether it
// was installed, and whether the searched folder exists.
void TestHistoryLoad::missingHistory_data()
{
    QTest::addColumn<StartPlace>("place");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("folderMissing");
    // {folder} stands for the folder searched, in full.
    QTest::addColumn<QString>("expected");

    const QString head = u"履歴ファイル zenhonsuji.csv が見つかりません。\n"
                         u"探したフォルダー：{folder}\n"_s;
    const QString readsFrom =
        u"履歴ファイルは、作業フォルダーの中の data フォルダーから読み込みます。\n"_s;
    const QString desktopMenu =
        u"デスクトップのメニューから起動したときは、ホームフォルダーが作業フォルダーです。\n"_s;
    const QString terminal =
        u"端末から起動したときは、端末でいまいるフォルダーが作業フォルダーです。\n"_s;
    const QString doubleClick =
        u"pikodane.exe をダブルクリックしたときは、pikodane.exe のあるフォルダーが作業"
        u"フォルダーです。\n"_s;
    const QString ownShortcut =
        u"自分で作ったショートカットから起動したときは、そのプロパティの「作業フォルダー」"
        u"です。\n"_s;
    const QString putHere = u"探したフォルダーに履歴ファイルを置いてください。\n"_s;
    const QString makeFolder = u"探したフォルダーがまだないので、作ってから、その中に履歴ファイルを"
                               u"置いてください。\n"_s;
    const QString end =
        u"置けば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。"_s;
    const QString linuxSample = u"/usr/share/pikodane/zenhonsuji.csv"_s;
    const QString zipSample = u"C:\\Users\\山田\\pikodane-1.0.0\\example\\zenhonsuji.csv"_s;
    const QString programFolder = u"C:\\Users\\山田\\AppData\\Local\\Programs\\pikodane"_s;
    const QString installedSample = programFolder + u"\\example\\zenhonsuji.csv"_s;
    // Two lines and a final line feed, so that the closing sentence can follow. Where no sample is
    // known, as in the first Linux row, both lines are left out.
    const auto sampleLines = [](const QString &sample) {
        return u"初めてのときは、次の見本の履歴をコピーできます。\n見本の履歴："_s + sample + u'\n';
    };

    using F = StartFolder;
    const QString documents = u"C:\\Users\\山田\\Documents\\pikodane"_s;
    const auto onLinux = [](F folder) {
        return StartPlace{StartSystem::Linux, folder, false, {}, false};
    };
    // Builds the facts of a start on Windows. By default no history lies in the documents folder;
    // the rows that need one there pass true.
    const auto onWindows = [&documents](F folder, bool installed, bool historyThere = false) {
        return StartPlace{StartSystem::Windows, folder, installed, documents, historyThere};
    };

    // Linux: the desktop menu starts the program in the home folder, a terminal where it is.
    QTest::newRow("Linux, home folder")
        << onLinux(F::Home) << QString() << false << head + readsFrom + desktopMenu + putHere + end;
    QTest::newRow("Linux, home folder, installed sample")
        << onLinux(F::Home) << linuxSample << false
        << head + readsFrom + desktopMenu + putHere + sampleLines(linuxSample) + end;
    // The missing folder changes one line: the user is told to make the folder first, as a file
    // cannot be put into it yet.
    QTest::newRow("Linux, home folder, no data folder")
        << onLinux(F::Home) << linuxSample << true
        << head + readsFrom + desktopMenu + makeFolder + sampleLines(linuxSample) + end;
    // Outside the home folder the program cannot tell how it was started, so the rule for a
    // terminal comes first and the one for the desktop menu follows.
    QTest::newRow("Linux, a terminal's folder")
        << onLinux(F::Other) << linuxSample << false
        << head + readsFrom + terminal + desktopMenu + putHere + sampleLines(linuxSample) + end;

    // The zip's copy has no Start-menu entry: no word of the installer's folder.
    QTest::newRow("zip, double-clicked")
        << onWindows(F::ProgramFolder, false) << zipSample << false
        << head +
               u"履歴ファイルは、pikodane.exe のあるフォルダーの中の data フォルダーから"
               u"読み込みます。\n"_s +
               putHere + sampleLines(zipSample) + end;
    QTest::newRow("zip, double-clicked, no data folder")
        << onWindows(F::ProgramFolder, false) << zipSample << true
        << head +
               u"履歴ファイルは、pikodane.exe のあるフォルダーの中の data フォルダーから"
               u"読み込みます。\n"_s +
               makeFolder + sampleLines(zipSample) + end;
    QTest::newRow("zip, another folder")
        << onWindows(F::Other, false) << zipSample << false
        << head + readsFrom + doubleClick + ownShortcut + putHere + sampleLines(zipSample) + end;
    // A folder of the zip's copy that happens to be the Start menu's is just another folder.
    QTest::newRow("zip, in ドキュメント\\pikodane")
        << onWindows(F::StartMenuFolder, false) << zipSample << false
        << head + readsFrom + doubleClick + ownShortcut + putHere + sampleLines(zipSample) + end;

    // The installed copy, from its Start-menu entry: the folder searched is the one to use.
    QTest::newRow("installed, Start menu")
        << onWindows(F::StartMenuFolder, true) << installedSample << false
        << head + putHere + sampleLines(installedSample) + end;
    // The folder searched is the right one and only has to be made, so there is still no
    // explanation of other ways to start.
    QTest::newRow("installed, Start menu, no data folder")
        << onWindows(F::StartMenuFolder, true) << installedSample << true
        << head + makeFolder + sampleLines(installedSample) + end;
    const QString startMenuIs =
        u"スタートメニューの「pikodane」から起動したときは、次のフォルダーが作業フォルダーです。\n"
        u"C:\\Users\\山田\\Documents\\pikodane\n"_s;
    QTest::newRow("installed, another folder")
        << onWindows(F::Other, true) << installedSample << false
        << head + readsFrom + startMenuIs + ownShortcut + putHere + sampleLines(installedSample) +
               end;
    // No documents folder known: no Start-menu folder to name, and no line left empty.
    QTest::newRow("installed, another folder, no documents folder")
        << StartPlace{StartSystem::Windows, F::Other, true, {}, false} << installedSample << false
        << head + readsFrom + ownShortcut + putHere + sampleLines(installedSample) + end;

    // Double-clicked in the folder it was installed into: lead to the Start menu, never ask
    // for the history in the program's folder, and offer the sample only where it cannot
    // take the place of the user's own history.
    const QString inProgramFolder =
        u"pikodane.exe をインストール先のフォルダーから直接起動したため、そのフォルダーの"
        u"中を探しました。\n"_s;
    const QString startThere = u"スタートメニューの「pikodane」から起動してください。\n"_s;
    // The data folder is missing here too, but the user is not told to make it, since it would be
    // in the program's folder. The closing sentence is left out as well, which is why the sample's
    // last line feed is cut off.
    QTest::newRow("installed, its own folder")
        << onWindows(F::ProgramFolder, true) << installedSample << true
        << head + inProgramFolder + startThere +
               u"スタートメニューから起動すると、次のフォルダーが作業フォルダーになります。\n"
               u"C:\\Users\\山田\\Documents\\pikodane\n"
               u"履歴ファイルは、この作業フォルダーの中の data フォルダーに置いてください。\n"_s +
               sampleLines(installedSample).chopped(1);
    // A history already lies in the documents folder, so the message says where it is and asks for
    // another start. The sample is not offered here.
    QTest::newRow("installed, its own folder, history in ドキュメント\\pikodane")
        << onWindows(F::ProgramFolder, true, true) << installedSample << true
        << head + inProgramFolder +
               u"履歴ファイルは、次のフォルダーにあります。\n"
               u"C:\\Users\\山田\\Documents\\pikodane\\data\n"_s +
               startThere.chopped(1);

    // Started in the Windows folder, where the history cannot be meant to be.
    const QString inWindowsFolder =
        u"作業フォルダーが Windows のフォルダーになっているため、その中を探しました。\n"_s;
    const QString checkShortcut =
        u"ショートカットから起動したときは、そのプロパティの「作業フォルダー」を確かめて"
        u"ください。"_s;
    // The sample, the rule for the data folder and the closing sentence are all left out: putting
    // a file into this folder is not what the user should do.
    QTest::newRow("installed, the Windows folder")
        << onWindows(F::WindowsFolder, true, true) << installedSample << false
        << head + inWindowsFolder + startThere + checkShortcut;
    // A copy that is not installed has no Start-menu entry to lead to, so the advice is to open
    // the program's folder and start it there.
    QTest::newRow("zip, the Windows folder")
        << onWindows(F::WindowsFolder, false) << zipSample << true
        << head + inWindowsFolder +
               u"pikodane.exe のあるフォルダーを開いて、pikodane.exe をダブルクリックして"
               u"ください。\n"_s +
               checkShortcut;
}

void TestHistoryLoad::missingHistory()
{
    QFETCH(StartPlace, place);
    QFETCH(QString, sample);
    QFETCH(bool, folderMissing);
    QFETCH(QString, expected);

    // A folder name with placeholders must come through as it is.
    const QString path = QDir::current().filePath(u"%2 履歴 %3/data/zenhonsuji.csv"_s);
    // The facts of the system are passed in, so the texts for Windows and Linux are both checked
    // wherever the test runs. Only the folder's separators follow the running system.
    QCOMPARE(missingHistoryMessage(path, place, sample, folderMissing),
             QString(expected).replace(u"{folder}"_s,
                                       QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

// The message as the program shows it: the running system's facts, and whether the data
// folder is there.
void TestHistoryLoad::missingHistoryOnThisSystem_data()
{
    QTest::addColumn<bool>("makeFolder");
    QTest::newRow("data folder, no file") << true;
    QTest::newRow("no data folder") << false;
}

// Ties the pieces together: a real failed load, the facts gathered from the running system and the
// text made of them. The history's path is relative, so the temporary working folder decides what
// is found.
void TestHistoryLoad::missingHistoryOnThisSystem()
{
    QFETCH(bool, makeFolder);

    TemporaryWorkingDirectory folder;
    QVERIFY(folder.isValid());
    if (makeFolder)
        QVERIFY(QDir().mkdir(u"data"_s));
    HistoryTable table;
    const auto error = loadHistoryFile(historyPath, table);
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::Missing);
    const QString message = historyErrorMessage(*error, historyPath);
    // The folder counts as missing exactly when the test did not make it. The message function
    // gets no such flag, so it has to learn this from the error or the disk.
    QCOMPARE(message, missingHistoryMessage(historyPath, startPlace(historyPath),
                                            sampleHistoryPath(), !makeFolder));
    QCOMPARE(message.contains(u"探したフォルダーがまだない"_s), !makeFolder);
#ifdef Q_OS_WIN
    // Advice meant for the other system must not appear: no desktop menu on Windows, and no
    // program file or Start menu elsewhere.
    QVERIFY(!message.contains(u"デスクトップのメニュー"_s));
#else
    QVERIFY(!message.contains(u"pikodane.exe"_s));
    QVERIFY(!message.contains(u"スタートメニュー"_s));
#endif
}

void TestHistoryLoad::notTextFiles_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("detail"); // the message's line after the path

    // How the files a spreadsheet saves begin, renamed to .csv.
    QTest::newRow("workbook (.xlsx, a zip)")
        << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8)
        << u"1\u00A0行目に、文字ではないデータ（U+0003）があります。"_s;
    QTest::newRow("old workbook (.xls)")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
        << u"1\u00A0行目に、文字ではないデータ（U+0011）があります。"_s;
    // The size of 6 counts the NUL after the five visible characters; without it the input would
    // be plain text that ends inside a record.
    QTest::newRow("NUL in line 1")
        << QByteArray("1,2,3\0", 6) << u"1\u00A0行目に、文字ではないデータ（U+0000）があります。"_s;
}

void TestHistoryLoad::notTextFiles()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, detail);

    HistoryTable table;
    const auto error = loadHistoryBytes(input, table);
    QVERIFY(error);
    const QStringList lines = historyErrorMessage(*error, historyPath).split(u'\n');
    QCOMPARE(lines.value(0), u"履歴ファイルがテキスト（CSV）ではないため、読み込めません。"_s);
    QCOMPARE(lines.value(2), detail);
}

// Each row builds an error by hand and gives the whole message expected for it, so the wording is
// checked without the reader. Values in braces are filled in by the test, since they differ
// between systems and working folders.
void TestHistoryLoad::messages_data()
{
    QTest::addColumn<HistoryError>("error");
    // {file} stands for the file's absolute path, {folder} for its folder's, as the platform
    // writes them, and {detail} for the labelled code of the error (「エラーコード：EIO」).
    QTest::addColumn<QString>("expected");

    using K = HistoryErrorKind;
    using P = ReadProblem;
    const QString again =
        u"直せば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。"_s;
    const QString removeIt =
        u"zenhonsuji.csv を削除するか名前を変えてから、履歴ファイルを置いてください。\n"_s;
    const QString fixLink = u"リンクが実際の履歴ファイルを指すように直してください。\n"_s;
    // Makes one row for a file that cannot be opened: the error, and the message from its
    // headline, reason and action. The last parameters have defaults, as most rows share the
    // headline, an ordinary file and the usual closing sentence.
    const auto opening = [&](P problem, int code, const QString &reason, const QString &action,
                             const QString &headline = u"履歴ファイルを開けません。"_s,
                             FileType type = FileType::Regular,
                             const QString &closing = QString()) {
        HistoryError error{K::CannotOpen, 0, {}, 0};
        error.problem = problem;
        error.fileType = type;
        error.systemError = code;
        return std::pair{error, headline + u"\nファイル：{file}\n理由："_s + reason + action +
                                    (closing.isEmpty() ? again : closing)};
    };
    const auto row = [](const char *name, const std::pair<HistoryError, QString> &test) {
        QTest::newRow(name) << test.first << test.second;
    };

    // A code of 0 means that the system gave none; the reason then has no brackets and no label
    // for a code.
    row("a folder", opening(P::NotAFile, 0,
                            u"zenhonsuji.csv がファイルではなく、フォルダーになっています。\n"_s,
                            u"このフォルダーの名前を変えてから、履歴ファイルを置いてください。\n"_s,
                            u"履歴ファイルを開けません。"_s, FileType::Folder));
    row("a named pipe",
        opening(P::NotAFile, 0,
                u"zenhonsuji.csv がファイルではなく、名前付きパイプになっています。\n"_s, removeIt,
                u"履歴ファイルを開けません。"_s, FileType::Pipe));
    row("a socket", opening(P::NotAFile, ENXIO,
                            u"zenhonsuji.csv がファイルではなく、ソケットになっています"
                            u"（{detail}）。\n"_s,
                            removeIt, u"履歴ファイルを開けません。"_s, FileType::Socket));
    row("a device",
        opening(P::NotAFile, 0, u"zenhonsuji.csv がファイルではなく、デバイスになっています。\n"_s,
                removeIt, u"履歴ファイルを開けません。"_s, FileType::Device));
    // The kind is still CannotOpen, but the headline speaks of reading: the problem field alone
    // changes the wording.
    row("a file the system makes up",
        opening(P::SystemFile, EIO,
                u"zenhonsuji.csv が、/proc の中のファイルのような特殊なファイルになっています"
                u"（{detail}）。\n"_s,
                removeIt, u"履歴ファイルを読み込めません。"_s));
    row("data is a file",
        opening(P::NotAFolder, ENOTDIR,
                u"data がフォルダーではなく、ファイルになっています（{detail}）。\n"_s,
                u"この data ファイルの名前を変えて、data フォルダーを作ってください。\n"_s));
    // This row and the next have the same system code, EACCES. The problem field tells the folder
    // from the file, and with it what the user has to permit.
    row("folder not searchable",
        opening(P::FolderNotSearchable, EACCES,
                u"フォルダーを開く権限がありません（{detail}）。\n"_s,
                u"data フォルダーとその上のフォルダーに、開く権限を与えてください。\n"_s));
    row("no read permission",
        opening(P::NoReadPermission, EACCES, u"ファイルを読む権限がありません（{detail}）。\n"_s,
                u"ファイルに読み取りの権限を与えてください。\n"_s));
    row("link loop", opening(P::LinkLoop, ELOOP,
                             u"シンボリックリンクが循環しています（{detail}）。\n"_s, fixLink));
    row("broken link", opening(P::BrokenLink, ENOENT,
                               u"シンボリックリンクの指す先にファイルがありません"
                               u"（{detail}）。\n"_s,
                               fixLink));
    // Nothing to fix there: the other program is closed.
    row("in use", opening(P::InUse, 0, u"ほかのプログラムがファイルを使用中です。\n"_s,
                          u"ファイルを開いているプログラム（Excel など）を閉じてください。\n"_s,
                          u"履歴ファイルを開けません。"_s, FileType::Regular,
                          u"閉じれば、起動し直さなくても、次に「当たれ！！」を押したときに"
                          u"読み込みます。"_s));
    row("other",
        opening(P::Other, ENOMEM, u"予期しないエラーでファイルを開けませんでした（{detail}）。\n"_s,
                u"原因を取り除いてください。\n"_s));

    // The error carries a text of its own that must not turn up in the message; the expected text
    // below has no place for it.
    HistoryError readFailed{K::ReadFailed, 0, u"device unplugged"_s, 0};
    const QString readFailedText =
        u"履歴ファイルを読み込む途中でエラーが起きました。\nファイル：{file}\n"
        u"理由：ディスクかネットワークの読み取りエラーです%1。\n"
        u"ディスクやネットワークの接続を確かめてください。\n"_s +
        again;
    // A device's own words are English and never shown.
    QTest::newRow("read failed, no code") << readFailed << readFailedText.arg(QString());
    // The same error is filled in further for the next row. This does not touch the row above, as
    // the table keeps a copy of each value.
    readFailed.problem = P::ReadError;
    readFailed.systemError = EIO;
    QTest::newRow("read failed") << readFailed << readFailedText.arg(u"（{detail}）"_s);
    // Nothing to fix: another program is still writing.
    QTest::newRow("keeps changing")
        << HistoryError{K::KeepsChanging, 0, {}, 0}
        << u"履歴ファイルがほかのプログラムで書き換えられている途中のため、読み込めません"
           u"でした。\nファイル：{file}\n読み直すたびに、中身が変わっていました。\n"
           u"書き換えが終わってから、もう一度「当たれ！！」を押してください。"_s;

    QTest::newRow("UTF-16") << HistoryError{K::Utf16, 1, {}, 0}
                            << u"履歴ファイルが UTF-16（Unicode テキスト）で保存されているため、"
                               u"読み込めません。\nファイル：{file}\n"
                               u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直して"
                               u"ください。\n"_s +
                                   again;
    QTest::newRow("empty field")
        << HistoryError{K::EmptyField, 12, {}, 3}
        << u"履歴ファイルの 12\u00A0行目の 3\u00A0列目に、数字がありません。\nファイル：{file}\n"
           u"数字を書き込むか、余分なカンマを消してください。\n"_s +
               again;
    // Not a seventh number missing: writing one would bring in the bonus number.
    QTest::newRow("stray comma")
        << HistoryError{K::StrayComma, 1, {}, 7}
        << u"履歴ファイルの 1\u00A0行目の最後に、余分なカンマがあります。\nファイル：{file}\n"
           u"行の最後のカンマを消してください（1\u00A0回分は本数字 6\u00A0つです）。\n"_s +
               again;
    // Not about full-width blanks: the blanks shown are tabs.
    QTest::newRow("separated by tabs")
        << HistoryError{K::TabSeparated, 1, u"5 10 19 23 29 37"_s, 1}
        << u"履歴ファイルの 1\u00A0行目の「5 10 19 23 29 37」は、カンマではなくタブで区切られて"
           u"います。\nファイル：{file}\n"
           u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直してください。\n"
           u"テキストエディターで直すときは、タブをすべてカンマに置き換えてください。\n"_s +
               again;
    // The third placeholder is room for one more line, used when the field looks like a heading
    // and left empty otherwise.
    const QString notAnInteger =
        u"履歴ファイルの %1\u00A0行目の「%2」は、数字として読めません。\nファイル：{file}\n%3"
        u"数字は半角の整数で書き、カンマで区切ってください。\n"
        u"全角の数字・カンマ・空白、小数、引用符（\"）は使えません。\n"_s +
        again;
    // The quoted field itself holds %1. Passing all arguments in one call keeps it, as text that
    // has been put in is not searched for placeholders again.
    QTest::newRow("not an integer") << HistoryError{K::NotAnInteger, 7, u"x%1"_s, 2}
                                    << notAnInteger.arg(u"7"_s, u"x%1"_s, QString());
    // Long line numbers are grouped by commas: 1048578 is shown as 1,048,578.
    QTest::newRow("not an integer, far down")
        << HistoryError{K::NotAnInteger, 1048578, u"x"_s, 1}
        << notAnInteger.arg(u"1,048,578"_s, u"x"_s, QString());
    // A header line, as spreadsheets write one, is told apart from a mistyped number.
    QTest::newRow("header") << HistoryError{K::NotAnInteger, 1, u"本数字1"_s, 2}
                            << notAnInteger.arg(u"1"_s, u"本数字1"_s,
                                                u"1\u00A0行目の見出しの行を削除してください。\n"_s);
    // A first line is not taken for a heading merely because it cannot be read: a full-width digit
    // is a mistyped number, and deleting that line would lose a record.
    QTest::newRow("full-width digit in line 1") << HistoryError{K::NotAnInteger, 1, u"１"_s, 1}
                                                << notAnInteger.arg(u"1"_s, u"１"_s, QString());
    const QString hidden =
        u"履歴ファイルの {line}\u00A0行目の "
        u"2\u00A0列目に、目に見えない文字（U+{code}）があります。\n"
        u"ファイル：{file}\nその数字を消して、半角数字で書き直してください。\n"_s +
        again;
    // A control character in the first line: no text file, such as a workbook renamed.
    const QString notText =
        u"履歴ファイルがテキスト（CSV）ではないため、読み込めません。\nファイル：{file}\n"
        u"1\u00A0行目に、文字ではないデータ（U+{code}）があります。\n"
        u"表計算ソフトのブック（.xlsx）などは、そのままでは読み込めません。\n"
        u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直してください。\n"_s +
        again;
    for (const auto &[code, line, pattern] :
         {std::tuple{U'\u202E', 3, hidden}, std::tuple{U'\u0001', 3, hidden},
          std::tuple{U'\uFEFF', 3, hidden}, std::tuple{U'\u061C', 3, hidden},
          std::tuple{U'\u202E', 1, hidden}, std::tuple{U'\u0000', 1, notText},
          std::tuple{U'\u0003', 1, notText}}) {
        HistoryError error{K::NotAnInteger, line, u"1\uFFFD2"_s, 2};
        error.hiddenCharacter = code;
        // The name holds both code and line, since U+202E occurs twice and the two rows have to be
        // told apart in the output.
        QTest::addRow("hidden U+%04X in line %d", static_cast<unsigned>(code), line)
            << error
            << QString(pattern)
                   .replace(u"{line}"_s, QString::number(line))
                   .replace(u"{code}"_s, QString::number(static_cast<uint>(code), 16)
                                             .rightJustified(4, u'0')
                                             .toUpper());
    }
    // The numbers are drawn as they are: only what no cell holds is refused, in the
    // player's words.
    const QString outOfRange =
        u"履歴ファイルの 3\u00A0行目の「%1」は、%2すぎて読み込めません。\nファイル：{file}\n"
        u"ロトの当選番号は 1～43 です。\n正しい数字に直してください。\n"_s +
        again;
    // The sign of the quoted text decides between too large and too small, as the error has no
    // field for it.
    QTest::newRow("out of range, too large")
        << HistoryError{K::OutOfRange, 3, u"99999"_s, 6} << outOfRange.arg(u"99999"_s, u"大き"_s);
    QTest::newRow("out of range, too small")
        << HistoryError{K::OutOfRange, 3, u"-40000"_s, 1} << outOfRange.arg(u"-40000"_s, u"小さ"_s);
    // Records out of step with the lines: the line where that began comes first.
    const QString shiftedAt4 =
        u"履歴ファイルの 4\u00A0行目%1、数字が %2\u00A0個%3（1\u00A0回分は 6\u00A0個）。\n"
        u"ファイル：{file}\n"
        u"pikodane は数字を 6\u00A0つずつ 1\u00A0回分として読むため、それより後の回は、行の"
        u"途中から始まっています。\n"
        u"1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを書いてください（ボーナス数字は"
        u"書きません）。\n"_s;
    const QString sevenAt4 = shiftedAt4.arg(u"に"_s, u"7"_s, u"あります"_s);
    const QString endsInside =
        u"履歴ファイルの最後の回「%1」（%2\u00A0行目）は、数字が %3\u00A0個しかありません"
        u"（1\u00A0回分は 6\u00A0個）。\nファイル：{file}\n%4"_s +
        again;
    QTest::newRow("ends inside a record")
        << HistoryError{K::EndsInsideRecord, 9, u"7,8"_s, 2}
        << endsInside.arg(u"7,8"_s, u"9"_s, u"2"_s,
                          u"足りない数字を書き足すか、その回を消してください。\n"_s);
    HistoryError shifted{K::EndsInsideRecord, 11, u"37"_s, 1};
    shifted.unevenLine = 4;
    shifted.unevenLineCount = 7;
    QTest::newRow("ends inside a record, shifted on line 4") << shifted << sevenAt4 + again;
    // Five numbers are fewer than a record needs, so the wording changes from "there are" to
    // "there are only".
    shifted.unevenLineCount = 5;
    QTest::newRow("ends inside a record, five on line 4")
        << shifted << shiftedAt4.arg(u"に"_s, u"5"_s, u"しかありません"_s) + again;
    // With the uneven line equal to the line of the error nothing was shifted, and the ordinary
    // message about a short last record is expected again.
    shifted.unevenLine = 11; // the short line itself
    QTest::newRow("ends inside a record, short on its own line")
        << shifted
        << endsInside.arg(u"37"_s, u"11"_s, u"1"_s,
                          u"足りない数字を書き足すか、その回を消してください。\n"_s);
    QTest::newRow("too many records")
        << HistoryError{K::TooManyRecords, 202, u"30"_s, 201}
        << u"履歴ファイルの当選番号が 201\u00A0回分を超えています。\nファイル：{file}\n"
           u"202\u00A0回目の当選番号は、202\u00A0行目の「30」から始まります。\n"
           u"古い回（ファイルの先頭の行）から削除してください。\n"_s +
               again;
    HistoryError tooManyShifted{K::TooManyRecords, 202, u"30"_s, 201};
    tooManyShifted.unevenLine = 4;
    tooManyShifted.unevenLineCount = 7;
    QTest::newRow("too many records, shifted on line 4")
        << tooManyShifted
        << sevenAt4 +
               u"直しても 201\u00A0回分を超えるときは、古い回（ファイルの先頭の行）から"
               u"削除してください。\n"_s +
               again;
    // The count holds the limit in bytes, and 1048576 is shown as 1 MB. The line number is given
    // but does not appear in the text.
    QTest::newRow("too large")
        << HistoryError{K::TooLarge, 5000, {}, 1048576}
        << u"履歴ファイルが大きすぎます（1\u00A0MB を超えています）。\nファイル：{file}\n"
           u"読み込めるのは 201\u00A0回分までです。\n"
           u"中身が当選番号の履歴か確かめ、余分な空白や空行を削除してください。\n"_s +
               again;
    // With a count of 0 there is nothing to list, so the message explains how a record is written.
    // From 1 upwards, as in the next row, it lists the numbers found.
    QTest::newRow("no records")
        << HistoryError{K::TooFewNumbers, 0, {}, 0}
        << u"履歴ファイルに当選番号が 1\u00A0回分もないため、抽選できません。\nファイル：{file}\n"
           u"1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを半角数字とカンマで書いてください"
           u"（例：5,10,19,23,29,37）。\n"_s +
               again;
    QTest::newRow("too few numbers")
        << HistoryError{K::TooFewNumbers, 0, u"1、2"_s, 2}
        << u"履歴ファイルの各回の 1～5\u00A0列目には、異なる数字が 2\u00A0種類しかありません。\n"
           u"ファイル：{file}\n見つかった数字：1、2\n"
           u"数字が 6\u00A0種類以上になるように、当選番号を書き足してください。\n"_s +
               again;
}

// Checks each message for an absolute path and for a relative one. The files need not exist: the
// texts follow from the error and the path alone.
void TestHistoryLoad::messages()
{
    QFETCH(HistoryError, error);
    QFETCH(QString, expected);

    // A folder name with placeholders: substituting one argument at a time would
    // replace them with later arguments. A relative path is named in full.
    for (const QString &path : {QDir::current().filePath(u"%2 履歴 %3/data/zenhonsuji.csv"_s),
                                u"data/zenhonsuji.csv"_s}) {
        const QFileInfo info(path);
        QString wanted = expected;
        // Fills in the braces as the running system writes them. A row without {detail} is left
        // unchanged by the last step, so the code can be looked up for every error, 0 included.
        wanted.replace(u"{file}"_s, QDir::toNativeSeparators(info.absoluteFilePath()))
            .replace(u"{folder}"_s, QDir::toNativeSeparators(info.absolutePath()))
            .replace(u"{detail}"_s, systemErrorDetail(error.systemError));
        QCOMPARE(historyErrorMessage(error, path), wanted);
    }
}

// Makes a main function that runs the tests without an application object. The generated file is
// included below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_APPLESS_MAIN(TestHistoryLoad)
#include "tst_historyload.moc"
