// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The README's table of messages (between <!-- messages: ja --> and <!-- /messages: ja -->)
// against the program's own texts: every row's sentence is the first line of a message the
// program can show, and every first line the program can show has its row. In a row, 「…」
// stands for any text, a lone N, M or K for a number, and a note after the sentence such as
// （「小さすぎて」も同じ） names variants, each standing in for a part of the sentence.

#include "appendfile.h"
#include "cp932.h"
#include "historyload.h"
#include "historymessages.h"
#include "savemessages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace pikodane;
using namespace Qt::StringLiterals;

namespace {

// The sentence is the source of a pattern, not literal text: pattern() turns its placeholders into
// wildcards. matches() puts a variant into the sentence before that step, so placeholders in a
// variant work too.
struct Row
{
    QString sentence;
    QStringList variants;
};

// Gives an empty list when the file cannot be opened or the markers are missing or out of order.
// It reports nothing itself, so the tests have to notice a table that was not read.
QList<Row> readmeRows()
{
    // The macro has to expand to a quoted string literal, as QStringLiteral accepts nothing else.
    QFile file(QStringLiteral(PIKODANE_README));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(u"<!-- messages: ja -->"_s);
    const qsizetype end = text.indexOf(u"<!-- /messages: ja -->"_s);
    QList<Row> rows;
    // A missing end marker gives -1, which is below any valid start, so the second comparison
    // covers that case as well.
    if (start < 0 || end < start)
        return rows;
    const QStringList lines = text.mid(start, end - start).split(u'\n');
    static const QRegularExpression quoted(u"「([^「」]+)」"_s);
    for (const QString &line : lines) {
        if (!line.startsWith(u"| ") || line.startsWith(u"| メッセージ"))
            continue;
        // Of "| A。 | B |" the section is "| A。", and dropping two characters leaves "A。".
        const QString cell = line.section(u" | "_s, 0, 0).mid(2);
        const qsizetype stop = cell.indexOf(u'。');
        // Without a 。 in the cell, stop is -1 and the sentence is empty. Such a row matches no
        // message text, so everyRowIsAMessage lists it as missing.
        Row row{cell.left(stop + 1), {}};
        for (const auto &match : quoted.globalMatch(cell.mid(stop + 1)))
            row.variants << match.captured(1);
        rows << row;
    }
    return rows;
}

// A row's sentence as a pattern for a whole first line.
QRegularExpression pattern(const QString &sentence)
{
    QString re;
    for (qsizetype i = 0; i < sentence.size(); ++i) {
        const QChar ch = sentence[i];
        // Kana and kanji count as letters, so the N of "N 行" is a placeholder, while the N of "N行"
        // or "NG" stays literal.
        const bool alone = (i == 0 || !sentence[i - 1].isLetterOrNumber()) &&
                           (i + 1 == sentence.size() || !sentence[i + 1].isLetterOrNumber());
        if (ch == u'…')
            re += u".+?"_s;
        else if (alone && (ch == u'N' || ch == u'M' || ch == u'K'))
            re += u"[0-9,]+"_s;
        else if (ch == u' ' || ch == u'\u00A0')
            re += u"[ \u00A0]"_s;
        else
            re += QRegularExpression::escape(ch);
    }
    // Anchored at both ends, so a row that gives just the beginning of a message does not pass for
    // it.
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

// Whether `line` is the row's sentence, or one of its variants put in for a part of it.
bool matches(const Row &row, const QString &line)
{
    if (pattern(row.sentence).match(line).hasMatch())
        return true;
    // The variant put in for each run of up to 12 characters of the sentence.
    const auto withVariant = [&row, &line](const QString &variant) {
        // The note does not say which part a variant replaces, so each start and length is tried.
        // For 番号が大きすぎて and the variant 小さすぎて, the try from 3 with length 5 gives 番号が小さすぎて.
        for (qsizetype from = 0; from < row.sentence.size(); ++from)
            for (qsizetype length = 1; length <= 12 && from + length <= row.sentence.size();
                 ++length) {
                // replace() changes the string in place, so each try needs a fresh copy.
                QString changed = row.sentence;
                if (pattern(changed.replace(from, length, variant)).match(line).hasMatch())
                    return true;
            }
        return false;
    };
    return std::any_of(row.variants.cbegin(), row.variants.cend(), withVariant);
}

// Builds sample failures by hand and passes them through the program's own message functions. A
// new message needs a sample here: without one, its README row fails the first test, and a missing
// row goes unnoticed by the second.
QStringList programFirstLines()
{
    using K = HistoryErrorKind;
    // Some kinds come several times with other texts or numbers, because one kind can have more
    // than one wording.
    QList<HistoryError> history{
        {K::Missing, 0, {}, 0},
        {K::Utf16, 1, {}, 0},
        {K::EmptyField, 2, {}, 3},
        {K::StrayComma, 2, {}, 7},
        {K::NotAnInteger, 2, u"abc"_s, 3},
        {K::TabSeparated, 1, u"5 10 19 23 29 37"_s, 1},
        {K::NotAnInteger, 1, u"本数字1"_s, 1},
        {K::OutOfRange, 2, u"40000"_s, 1},
        {K::OutOfRange, 2, u"-40000"_s, 1},
        {K::EndsInsideRecord, 9, u"7,8"_s, 2},
        {K::TooManyRecords, 202, u"30"_s, 201},
        {K::TooLarge, 5000, {}, 1048576},
        {K::TooFewNumbers, 0, {}, 0},
        {K::TooFewNumbers, 0, u"1、2"_s, 2},
    };
    HistoryError hidden{K::NotAnInteger, 2, u"1\uFFFD"_s, 3};
    hidden.hiddenCharacter = U'\u202E';
    HistoryError binary{K::NotAnInteger, 1, u"PK\uFFFD\uFFFD"_s, 1};
    binary.hiddenCharacter = U'\u0003';
    HistoryError seven{K::EndsInsideRecord, 11, u"37"_s, 1};
    seven.unevenLine = 4;
    seven.unevenLineCount = 7;
    // A copy, so that the two samples differ in the count alone.
    HistoryError five = seven;
    five.unevenLineCount = 5;
    history << hidden << binary << seven << five;
    for (ReadProblem problem :
         {ReadProblem::NotAFile, ReadProblem::SystemFile, ReadProblem::NoReadPermission}) {
        HistoryError error{K::CannotOpen, 0, {}, 0};
        error.problem = problem;
        error.fileType = problem == ReadProblem::NotAFile ? FileType::Folder : FileType::Regular;
        history << error;
    }
    history << HistoryError{K::ReadFailed, 0, {}, 0} << HistoryError{K::KeepsChanging, 0, {}, 0};

    QStringList messages;
    for (const HistoryError &error : history)
        messages << historyErrorMessage(error, u"data/zenhonsuji.csv"_s);
    messages << nothingDrawnMessage() << converterMissingMessage();
    using R = UnsavableCharacter::Reason;
    // Six characters, two fields and two values of the last argument give 24 messages. Field 2 is
    // a box and field 6 the note. The lone surrogate is written as a number because a character
    // literal cannot name one.
    for (const UnsavableCharacter &character :
         {UnsavableCharacter{U'\U0001F600', R::NotInCodePage, 0},
          UnsavableCharacter{U'\u202E', R::NotInCodePage, 0},
          UnsavableCharacter{U'\uE000', R::NotInCodePage, 0},
          UnsavableCharacter{U'\n', R::ControlCharacter, 0},
          UnsavableCharacter{U'\u0007', R::ControlCharacter, 0},
          UnsavableCharacter{char32_t{0xD800}, R::LoneSurrogate, 0}})
        for (int field : {2, 6})
            messages << unsavableMessage(field, character)
                     << unsavableMessage(field, character, false);
    using P = AppendProblem;
    for (FileType type : {FileType::Folder, FileType::Pipe}) {
        AppendFailure failure{AppendStep::Open, P::NotAFile};
        failure.type = type;
        messages << appendFailureMessage(failure, u"seve.txt"_s);
    }
    // Here the step stays fixed and the problem varies. The next loop does the opposite, since for
    // Other the first line depends on the step that failed.
    for (P problem : {P::FolderMissing, P::LogNotWritable, P::FolderNotWritable, P::AccessDenied,
                      P::NoReadPermission, P::ReadOnlyAttribute, P::Immutable, P::ReadOnly,
                      P::DiskFull, P::TooLarge, P::InUse, P::Locked})
        messages << appendFailureMessage(AppendFailure{AppendStep::Write, problem}, u"seve.txt"_s);
    for (AppendStep step :
         {AppendStep::Open, AppendStep::Lock, AppendStep::Write, AppendStep::Sync})
        messages << appendFailureMessage(AppendFailure{step, P::Other}, u"seve.txt"_s);

    QStringList firstLines;
    for (const QString &message : messages)
        firstLines << message.section(u'\n', 0, 0);
    return firstLines;
}

} // namespace

// The tests check opposite directions, and neither implies the other: one finds stale rows, the
// other undocumented messages. Both collect every miss before failing, so that one run shows the
// whole list.
class TestReadmeMessages : public QObject
{
    Q_OBJECT

private slots:
    void everyRowIsAMessage()
    {
        const QList<Row> rows = readmeRows();
        // With no rows the loop below would find nothing missing and the test would pass, so a
        // table that was not read has to fail here.
        QVERIFY2(rows.size() > 20, PIKODANE_README);
        const QStringList lines = programFirstLines();
        QStringList missing;
        for (const Row &row : rows)
            if (std::none_of(lines.begin(), lines.end(),
                             [&](const QString &line) { return matches(row, line); }))
                missing << row.sentence;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(u"README rows without a message:\n"_s + missing.join(u'\n')));
    }

    void everyMessageHasARow()
    {
        // No size check is needed: with no rows, none_of is true for each line, and all of them
        // are reported.
        const QList<Row> rows = readmeRows();
        QStringList missing;
        for (const QString &line : programFirstLines())
            if (std::none_of(rows.begin(), rows.end(),
                             [&](const Row &row) { return matches(row, line); }))
                missing << line;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(u"messages without a README row:\n"_s + missing.join(u'\n')));
    }
};

// No application object is created, so code called from these tests must not depend on one.
QTEST_APPLESS_MAIN(TestReadmeMessages)
#include "tst_readmemessages.moc"
