// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The log line: its date and time forms, its exact bytes in code page 932, and the
// characters it folds or refuses.

#include "cp932.h"
#include "fakes.h"
#include "logline.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

using namespace pikodane;
using pikodane::test::sixBoxes;
using Reason = UnsavableCharacter::Reason;

// Drives the path from six box texts, a note and a time to the log line and its bytes, by tables
// of cases. Each _data slot fills a table, and the slot of the same name runs once for every row,
// fetching the columns by name. The cases go from the joined text (dateAndTime) through whole
// lines in bytes (bytes) to single characters that are folded or refused. likeIcu hands
// encodeLikeIcu a made-up converter, so the handling of Windows' converter can be checked without
// Windows.
Q_DECLARE_METATYPE(pikodane::UnsavableCharacter::Reason)

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return {QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc()};
}

// The count 1 is in code points, not units: U+1F600 becomes the two units 0xD83D 0xDE00, so a
// letter after it stands two places further on.
QString ucs4(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// "日付：2026/01/059:05:03番号：" in code page 932.
const QByteArray linePrefix = QByteArray("\x93\xfa\x95\x74\x81\x46"
                                         "2026/01/05"
                                         "9:05:03"
                                         "\x94\xd4\x8d\x86\x81\x46");

// A stand-in for Windows' own converter, as it treats the characters below: it writes
// U+0080 and U+F8F0 to U+F8F3, which ICU refuses. ASCII and あ are written as code page
// 932 has them; anything else (U+F86F among them) is refused.
std::optional<QByteArray> windowsStandIn(QStringView text)
{
    QByteArray bytes;
    // Units are taken one by one, so a surrogate pair is refused at its first half. A refused unit
    // gives up the whole text at once and no partial bytes come back.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The last range is shifted, not listed: U+F8F2 is 0xFD + 1, the byte 0xFE.
        if (u < 0x80 || u == 0x80)
            bytes += static_cast<char>(u);
        else if (u == u'あ')
            bytes += "\x82\xA0";
        else if (u == 0xF8F0)
            bytes += '\xA0';
        else if (u >= 0xF8F1 && u <= 0xF8F3)
            bytes += static_cast<char>(0xFD + (u - 0xF8F1));
        else
            return std::nullopt;
    }
    return bytes;
}

} // namespace

// QTest finds the slots through the meta-object, so a new test must stand under private slots, and
// its table must have the test's name plus _data.
class LogLineTest : public QObject
{
    Q_OBJECT

private slots:
    void dateAndTime_data();
    void dateAndTime();
    void bytes_data();
    void bytes();
    void folded_data();
    void folded();
    void refused_data();
    void refused();
    void likeIcu_data();
    void likeIcu();
};

// Neither a separator nor a zero stands between date and hour: 2026/01/05 and 9:05:03 join as
// 2026/01/059:05:03, and midnight writes its hour as a single 0.
void LogLineTest::dateAndTime_data()
{
    // Each row's values must come in the order and the exact types of these columns.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dateAndTime");

    QTest::newRow("single-digit hour") << at(2026, 1, 5, 9, 5, 3) << QStringLiteral("ja_JP")
                                       << QStringLiteral("2026/01/059:05:03");
    QTest::newRow("midnight") << at(2026, 1, 1, 0, 0, 0) << QStringLiteral("ja_JP")
                              << QStringLiteral("2026/01/010:00:00");
    QTest::newRow("last second of the year")
        << at(2025, 12, 31, 23, 59, 59) << QStringLiteral("ja_JP")
        << QStringLiteral("2025/12/3123:59:59");
    QTest::newRow("milliseconds dropped")
        << at(2026, 11, 28, 13, 7, 9, 999) << QStringLiteral("ja_JP")
        << QStringLiteral("2026/11/2813:07:09");
    // The same forms whatever the user's locale writes.
    QTest::newRow("US locale") << at(2026, 1, 5, 9, 5, 3) << QStringLiteral("en_US")
                               << QStringLiteral("2026/01/059:05:03");
    QTest::newRow("German locale") << at(2026, 1, 5, 9, 5, 3) << QStringLiteral("de_DE")
                                   << QStringLiteral("2026/01/059:05:03");
    // Formatting through this locale could give Arabic-Indic digits, which code page 932 lacks.
    QTest::newRow("locale with its own digits")
        << at(2026, 1, 5, 9, 5, 3) << QStringLiteral("ar_EG")
        << QStringLiteral("2026/01/059:05:03");
}

void LogLineTest::dateAndTime()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, locale);
    QFETCH(QString, dateAndTime);

    // The default locale belongs to the whole process. It is put back before the comparison,
    // because a failing QCOMPARE returns at once and would leave the row's locale set for later
    // tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const QString line = logLine(sixBoxes({QStringLiteral("1")}), {}, now);
    QLocale::setDefault(previous);

    // Every box text is followed by a comma, the sixth too, and the note by none: one filled box
    // gives 1 and six commas.
    QCOMPARE(line, QStringLiteral("日付：") + dateAndTime + QStringLiteral("番号：1,,,,,,\r\n"));
}

// afterPrefix holds only what follows linePrefix, so each row assumes the time 9:05:03 that
// bytes() passes.
void LogLineTest::bytes_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("afterPrefix");

    QTest::newRow("drawn numbers, empty note")
        << QStringList{QStringLiteral("5"),  QStringLiteral("12"), QStringLiteral("19"),
                       QStringLiteral("23"), QStringLiteral("33"), QStringLiteral("41")}
        << QString() << QByteArray("5,12,19,23,33,41,\r\n");
    // An emptied box keeps its comma, so the later numbers stay in their places.
    QTest::newRow("box 3 emptied by hand")
        << QStringList{QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"),
                       QString(),           QStringLiteral("33"), QStringLiteral("41")}
        << QString() << QByteArray("5,12,19,,33,41,\r\n");
    QTest::newRow("only box 0") << QStringList{QStringLiteral("7")} << QString()
                                << QByteArray("7,,,,,,\r\n");
    // Box texts are written as they are, with no check that they are numbers. ① takes two bytes,
    // while half-width ｱ takes the single byte 0xB1.
    QTest::newRow("hand-edited texts")
        << QStringList{QStringLiteral(" 7"),  QStringLiteral("-1"), QStringLiteral("99999"),
                       QStringLiteral("abc"), QStringLiteral("①"),  QStringLiteral("ｱｲ")}
        << QString() << QByteArray(" 7,-1,99999,abc,\x87\x40,\xb1\xb2,\r\n");
    // Commas in a text are neither quoted nor escaped: this line has seven, one from box 0 and six
    // that follow the boxes.
    QTest::newRow("box text with a comma")
        << QStringList{QStringLiteral("1,2"), QStringLiteral("3")} << QString()
        << QByteArray("1,2,3,,,,,\r\n");
    QTest::newRow("note with commas and Japanese")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}
        << QStringLiteral("当たれ,メモ、テスト,")
        << QByteArray("1,2,3,4,5,6,\x93\x96\x82\xbd\x82\xea,"
                      "\x83\x81\x83\x82\x81\x41\x83\x65\x83\x58\x83\x67,\r\n");
    // A tab is let through although other control characters are refused, and blanks at both ends
    // are kept.
    QTest::newRow("note with tab and blanks")
        << QStringList{QStringLiteral("1")} << QStringLiteral(" a\tb 　")
        << QByteArray("1,,,,,, a\tb \x81\x40\r\n");
    // Code page 932 has one code each for \ and ¥, and for ~ and ‾: Japanese fonts draw
    // 0x5C as ¥ and 0x7E as ‾.
    QTest::newRow("backslash, yen, tilde, overline")
        << QStringList{QStringLiteral("1")} << QStringLiteral("\\¥~‾")
        << QByteArray("1,,,,,,\x5c\x5c\x7e\x7e\r\n");
    // The byte literal is split because the digit 3 would otherwise be read as part of the escape
    // \x60.
    QTest::newRow("wave dash typed on Linux")
        << QStringList{QStringLiteral("1")} << QStringLiteral("1〜3")
        << QByteArray("1,,,,,,1\x81\x60"
                      "3\r\n");
}

void LogLineTest::bytes()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, note);
    QFETCH(QByteArray, afterPrefix);

    // Here the text is joined first and encoded as a whole, line end included, so encodeCp932 has
    // to accept CR and LF.
    const Cp932Text encoded = encodeCp932(logLine(sixBoxes(boxes), note, at(2026, 1, 5, 9, 5, 3)));
    QVERIFY(!encoded.unsavable);
    QVERIFY(!encoded.converterMissing);
    QCOMPARE(encoded.bytes, linePrefix + afterPrefix);
    // The save encodes each text once and joins the pieces: the same bytes.
    const LogLineBytes pieces = encodeLogLine(sixBoxes(boxes), note, at(2026, 1, 5, 9, 5, 3));
    QVERIFY(!pieces.unsavable);
    // Comparing with the first result ties the two ways together: neither can change its bytes
    // without failing here or above.
    QCOMPARE(pieces.bytes, encoded.bytes);
}

void LogLineTest::folded_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("expected");

    // What input methods on Linux give, then the Windows character of the same look.
    const struct
    {
        const char *name;
        char16_t linux;
        char16_t windows;
        const char *bytes;
    } pairs[] = {
        {"wave dash", u'\u301C', u'\uFF5E', "\x81\x60"},
        {"minus sign", u'\u2212', u'\uFF0D', "\x81\x7C"},
        {"double vertical line", u'\u2016', u'\u2225', "\x81\x61"},
        {"em dash", u'\u2014', u'\u2015', "\x81\x5C"},
        {"cent sign", u'\u00A2', u'\uFFE0', "\x81\x91"},
        {"pound sign", u'\u00A3', u'\uFFE1', "\x81\x92"},
        {"not sign", u'\u00AC', u'\uFFE2', "\x81\xCA"},
        {"yen sign", u'\u00A5', u'\\', "\x5C"}, // NOLINT(modernize-raw-string-literal)
        {"overline", u'\u203E', u'~', "\x7E"},  // NOLINT(modernize-raw-string-literal)
    };
    // Each pair makes two rows with the same expected bytes, so the saved line does not show which
    // of the two characters was typed.
    for (const auto &pair : pairs) {
        QTest::addRow("%s", pair.name) << QString(QChar(pair.linux)) << QByteArray(pair.bytes);
        QTest::addRow("%s, Windows form", pair.name)
            << QString(QChar(pair.windows)) << QByteArray(pair.bytes);
    }
    QTest::newRow("circled digit one") << QStringLiteral("①") << QByteArray("\x87\x40");
    // The NEC and IBM extensions that code page 932 holds twice: the code Windows writes.
    QTest::newRow("small roman numeral one, IBM code")
        << QStringLiteral("ⅰ") << QByteArray("\xFA\x40");
    QTest::newRow("roman numeral one, NEC code") << QStringLiteral("Ⅰ") << QByteArray("\x87\x54");
    QTest::newRow("because, JIS code") << QStringLiteral("∵") << QByteArray("\x81\xE6");
    QTest::newRow("IBM kanji") << QStringLiteral("\u4E28") << QByteArray("\xFA\x68");
    QTest::newRow("user-defined area, first") << QString(QChar(0xE000)) << QByteArray("\xF0\x40");
}

void LogLineTest::folded()
{
    QFETCH(QString, character);
    QFETCH(QByteArray, expected);

    // The neighbours show that the character takes exactly its own bytes: a wave dash must give 61
    // 81 60 62, with both letters intact.
    const Cp932Text encoded = encodeCp932(u'a' + character + u'b');
    QVERIFY(!encoded.unsavable);
    QCOMPARE(encoded.bytes, 'a' + expected + 'b');
}

// firstUnsavable and encodeCp932 are held to different rules: a line break is refused inside a box
// or note, where it would split the line, yet must pass the encoder, which is given whole lines.
void LogLineTest::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("code");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<bool>("encoderRefuses"); // false: refused in a field only (a line break)

    const QString emoji = ucs4(U'\U0001F600');
    // The whole character is reported, 0x1F600, not its first unit 0xD83D; position counts UTF-16
    // units from 0.
    QTest::newRow("emoji, one character of two units")
        << (u'a' + emoji + u'b') << 0x1F600U << Reason::NotInCodePage << qsizetype{1} << true;
    QTest::newRow("Korean") << QStringLiteral("1한") << 0xD55CU << Reason::NotInCodePage
                            << qsizetype{1} << true;
    QTest::newRow("no-break space")
        << QStringLiteral("\u00A0") << 0xA0U << Reason::NotInCodePage << qsizetype{0} << true;
    // Windows' own converter writes these as the bare bytes 0x80, 0xA0 and 0xFD to 0xFF;
    // ICU, and so every converter here, refuses them.
    QTest::newRow("C1 control U+0080")
        << QStringLiteral("a\u0080") << 0x80U << Reason::NotInCodePage << qsizetype{1} << true;
    QTest::newRow("private-use U+F8F0")
        << QString(QChar(0xF8F0)) << 0xF8F0U << Reason::NotInCodePage << qsizetype{0} << true;
    // ICU writes this one as № 0x8782, which reads back as another character; Windows
    // refuses it, and so does every converter here.
    QTest::newRow("private-use U+F86F")
        << QStringLiteral("a\uF86F") << 0xF86FU << Reason::NotInCodePage << qsizetype{1} << true;
    QTest::newRow("private-use U+F8F3")
        << QString(QChar(0xF8F3)) << 0xF8F3U << Reason::NotInCodePage << qsizetype{0} << true;
    QTest::newRow("byte order mark inside")
        << QStringLiteral("a\uFEFF") << 0xFEFFU << Reason::NotInCodePage << qsizetype{1} << true;
    QTest::newRow("broken bar") << QStringLiteral("¦") << 0xA6U << Reason::NotInCodePage
                                << qsizetype{0} << true;
    // Only the first of the refused characters is reported.
    QTest::newRow("first of two") << (emoji + QStringLiteral("한")) << 0x1F600U
                                  << Reason::NotInCodePage << qsizetype{0} << true;
    // A high surrogate with no low one after it is reported by its own value, with a reason other
    // than NotInCodePage.
    QTest::newRow("lone high surrogate at the end")
        << (QStringLiteral("ab") + QChar(0xD83D)) << 0xD83DU << Reason::LoneSurrogate
        << qsizetype{2} << true;
    QTest::newRow("lone high surrogate before a letter")
        << (QChar(0xD83D) + QStringLiteral("a")) << 0xD83DU << Reason::LoneSurrogate << qsizetype{0}
        << true;
    QTest::newRow("lone low surrogate") << (QStringLiteral("a") + QChar(0xDE00)) << 0xDE00U
                                        << Reason::LoneSurrogate << qsizetype{1} << true;
    QTest::newRow("NUL") << QString(QChar(0)) << 0U << Reason::ControlCharacter << qsizetype{0}
                         << true;
    QTest::newRow("end of file character")
        << QStringLiteral("\x1A") << 0x1AU << Reason::ControlCharacter << qsizetype{0} << true;
    QTest::newRow("escape") << QStringLiteral("a\x1B") << 0x1BU << Reason::ControlCharacter
                            << qsizetype{1} << true;
    QTest::newRow("delete") << QStringLiteral("\x7F") << 0x7FU << Reason::ControlCharacter
                            << qsizetype{0} << true;
    QTest::newRow("line feed") << QStringLiteral("a\nb") << 0x0AU << Reason::ControlCharacter
                               << qsizetype{1} << false;
    QTest::newRow("carriage return")
        << QStringLiteral("\r") << 0x0DU << Reason::ControlCharacter << qsizetype{0} << false;
    // The line feed is what firstUnsavable reports, but the encoder passes it and refuses the
    // letter after it.
    QTest::newRow("line break before Korean")
        << QStringLiteral("\n한") << 0x0AU << Reason::ControlCharacter << qsizetype{0} << true;
    QTest::newRow("Korean before line break")
        << QStringLiteral("한\n") << 0xD55CU << Reason::NotInCodePage << qsizetype{0} << true;
}

void LogLineTest::refused()
{
    QFETCH(QString, text);
    QFETCH(uint, code);
    QFETCH(Reason, reason);
    QFETCH(qsizetype, position);
    QFETCH(bool, encoderRefuses);

    const std::optional<UnsavableCharacter> unsavable = firstUnsavable(text);
    QVERIFY(unsavable);
    QCOMPARE(static_cast<uint>(unsavable->code), code);
    QCOMPARE(unsavable->reason, reason);
    QCOMPARE(unsavable->position, position);

    // The encoder never gives a substitute byte for a character it refuses.
    const Cp932Text encoded = encodeCp932(text);
    QCOMPARE(encoded.unsavable.has_value(), encoderRefuses);
    // Not even the accepted start of the text may be left: a followed by U+0080 must not give the
    // byte for a.
    if (encoderRefuses)
        QVERIFY(encoded.bytes.isEmpty());
}

// The rows that matter are those windowsStandIn encodes without complaint: U+0080 comes out of it
// as the byte 0x80, yet encodeLikeIcu must refuse the text.
void LogLineTest::likeIcu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing to mend") << QStringLiteral("aあb") << true
                                     << QByteArray("a\x82\xA0"
                                                   "b");
    QTest::newRow("U+0080 after text") << QStringLiteral("ab\u0080") << false << QByteArray();
    QTest::newRow("U+F8F2 first") << QStringLiteral("\uF8F2a") << false << QByteArray();
    QTest::newRow("U+F8F0 after text") << QStringLiteral("あ\uF8F0") << false << QByteArray();
    QTest::newRow("refused by the converter") << QStringLiteral("a한b") << false << QByteArray();
    QTest::newRow("U+F86F, refused by the converter")
        << QStringLiteral("a\uF86F") << false << QByteArray();
    // Empty text gives an empty array, not an empty optional, which would mean refusal.
    QTest::newRow("empty") << QString() << true << QByteArray();
}

void LogLineTest::likeIcu()
{
    QFETCH(QString, text);
    QFETCH(bool, written);
    QFETCH(QByteArray, expected);

    const std::optional<QByteArray> encoded = encodeLikeIcu(text, windowsStandIn);
    QCOMPARE(encoded.has_value(), written);
    // `expected` means something only for written rows; an empty optional must not be
    // dereferenced.
    if (written)
        QCOMPARE(*encoded, expected);
}

// Runs with a QCoreApplication and no GUI. As the class with Q_OBJECT is in a .cpp file, its moc
// output has to be included below.
QTEST_GUILESS_MAIN(LogLineTest)
#include "tst_logline.moc"
