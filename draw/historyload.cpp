// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyload.h"

#include "historyparse.h"
#include "systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>

namespace pikodane {

namespace {

// Longest field kept: far more than any 16-bit number needs, so a longer field is
// refused as soon as it reaches this length instead of being read to its end.
constexpr std::size_t maxFieldBytes = 32;

enum class FieldParse
{
    Ok,
    NotAnInteger,
    OutOfRange
};

FieldParse parseField(const char *data, std::size_t size, qint16 &value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < size && (data[i] == '+' || data[i] == '-')) {
        negative = data[i] == '-';
        ++i;
    }
    if (i == size)
        return FieldParse::NotAnInteger;
    int magnitude = 0;
    for (; i < size; ++i) {
        if (data[i] < '0' || data[i] > '9')
            return FieldParse::NotAnInteger;
        magnitude = std::min(magnitude * 10 + (data[i] - '0'), 100000);
    }
    const int signedValue = negative ? -magnitude : magnitude;
    if (signedValue < -32768 || signedValue > 32767)
        return FieldParse::OutOfRange;
    value = static_cast<qint16>(signedValue);
    return FieldParse::Ok;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A character that a message must not show as itself: a control, a format character
// (bidi marks among them) or half of a surrogate pair.
bool isHidden(QChar ch)
{
    const auto category = ch.category();
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Other_Surrogate;
}

// Reads the bytes of a history in one pass, straight into the table: a comma or a line end
// closes a field, six fields make a record. Each step returns false once it has recorded
// an error; reading stops there.
class Parser
{
public:
    Parser(HistoryTable &table, bool utf8)
        : m_table(table)
        , m_utf8(utf8)
    {
        m_table.rowCount = 0;
    }

    [[nodiscard]] int line() const { return m_line; }
    [[nodiscard]] std::optional<HistoryError> takeError() { return std::move(m_error); }

    bool read(QByteArrayView bytes)
    {
        const qsizetype size = bytes.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char c = bytes[i];
            if (c == ',') {
                m_lineHasField = true;
                if (!closeField())
                    return false;
            } else if (c == '\r' || c == '\n') {
                if ((m_length > 0 || m_lineHasField) && !closeField())
                    return false;
                m_lineHasField = false;
                ++m_line;
                if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                    ++i; // one line end
            } else if (c == ' ' || c == '\t') {
                m_pendingBlank = m_length > 0; // blanks around a field are dropped
            } else {
                if (m_pendingBlank && !append(' ')) // a blank inside: kept, refused later
                    return false;
                m_pendingBlank = false;
                if (!append(c))
                    return false;
            }
        }
        return true;
    }

    // At the end of the input.
    bool finish()
    {
        if ((m_length > 0 || m_lineHasField) && !closeField())
            return false;
        if (m_column == 0)
            return true;
        QStringList fields;
        const auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        for (int column = 0; column < m_column; ++column)
            fields << QString::number(row[static_cast<std::size_t>(column)]);
        return fail(HistoryErrorKind::EndsInsideRecord, m_lastFieldLine, fields.join(u','),
                    m_column);
    }

private:
    bool fail(HistoryErrorKind kind, int line, QString text, int count = 0, char32_t hidden = 0)
    {
        m_error = HistoryError{kind, line, std::move(text), count};
        m_error->hiddenCharacter = hidden;
        return false;
    }

    // Fails with `kind` and the field's text as a message may show it: each hidden
    // character replaced, and the first of them kept by its code.
    bool failWithField(HistoryErrorKind kind, bool truncated, int count = 0)
    {
        // Keep a byte-order mark inside the file visible instead of dropping it silently.
        QStringDecoder decoder(m_utf8 ? QStringDecoder::Utf8 : QStringDecoder::System,
                               QStringDecoder::Flag::ConvertInitialBom);
        QString text =
            decoder.decode(QByteArrayView(m_field.data(), static_cast<qsizetype>(m_length)));
        char32_t hidden = 0;
        for (QChar &ch : text) {
            if (!isHidden(ch))
                continue;
            if (hidden == 0)
                hidden = ch.unicode();
            ch = QChar::ReplacementCharacter;
        }
        if (truncated)
            text += QStringLiteral("…");
        return fail(kind, m_line, std::move(text), count, hidden);
    }

    bool append(char c)
    {
        if (m_length < maxFieldBytes) {
            m_field[m_length++] = c;
            return true;
        }
        // Too long to be a number: out of range if it is all digits after a sign.
        bool digits = isDigit(c);
        for (std::size_t i = 0; i < m_length; ++i) {
            const char d = m_field[i];
            digits = digits && (isDigit(d) || (i == 0 && (d == '+' || d == '-')));
        }
        return failWithField(digits ? HistoryErrorKind::OutOfRange : HistoryErrorKind::NotAnInteger,
                             true);
    }

    bool closeField()
    {
        m_pendingBlank = false;
        if (m_length == 0)
            return fail(HistoryErrorKind::EmptyField, m_line, QString());
        qint16 value = 0;
        switch (parseField(m_field.data(), m_length, value)) {
        case FieldParse::NotAnInteger:
            return failWithField(HistoryErrorKind::NotAnInteger, false);
        case FieldParse::OutOfRange:
            return failWithField(HistoryErrorKind::OutOfRange, false);
        case FieldParse::Ok:
            break;
        }
        if (m_table.rowCount == HistoryTable::maxRows)
            return failWithField(HistoryErrorKind::TooManyRecords, false, HistoryTable::maxRows);
        auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        row[static_cast<std::size_t>(m_column)] = value;
        m_length = 0;
        m_lastFieldLine = m_line;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_table.rowCount;
        }
        return true;
    }

    HistoryTable &m_table;
    bool m_utf8;
    std::optional<HistoryError> m_error;
    std::array<char, maxFieldBytes> m_field{}; // the field being read
    std::size_t m_length = 0;
    bool m_pendingBlank = false; // a blank after the field's first byte
    bool m_lineHasField = false; // a comma has been read on this line
    int m_line = 1;
    int m_lastFieldLine = 0;
    int m_column = 0;
};

} // namespace

std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table)
{
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const bool utf8 = bytes.startsWith(byteOrderMark);
    Parser parser(table, utf8);
    if (!parser.read(utf8 ? bytes.sliced(byteOrderMark.size()) : bytes))
        return parser.takeError();
    if (bytes.size() > maxHistoryBytes)
        return HistoryError{HistoryErrorKind::TooLarge, parser.line(), QString(),
                            static_cast<int>(maxHistoryBytes)};
    if (!parser.finish())
        return parser.takeError();
    return std::nullopt;
}

std::optional<HistoryError> loadHistoryFile(const QString &path, HistoryTable &table)
{
    table.rowCount = 0;
    QByteArray bytes;
    if (const auto failure = readFileStart(path, maxHistoryBytes + 1, bytes)) {
        HistoryError error;
        error.kind = failure->problem == ReadProblem::Missing     ? HistoryErrorKind::Missing
                     : failure->problem == ReadProblem::ReadError ? HistoryErrorKind::ReadFailed
                                                                  : HistoryErrorKind::CannotOpen;
        error.problem = failure->problem;
        error.systemError = failure->systemError;
        return error;
    }
    return parseHistory(bytes, table);
}

std::optional<HistoryError> checkDrawable(const HistoryTable &table)
{
    std::array<qint16, 6> found{};
    std::size_t count = 0;
    forEachDrawnCell(table, [&](qint16 value) {
        auto *const end = found.begin() + static_cast<std::ptrdiff_t>(count);
        if (count < found.size() && std::find(found.begin(), end, value) == end)
            found[count++] = value;
    });
    if (count == found.size())
        return std::nullopt;
    QStringList numbers;
    for (std::size_t i = 0; i < count; ++i)
        numbers << QString::number(found[i]);
    return HistoryError{HistoryErrorKind::TooFewNumbers, 0, numbers.join(u'、'),
                        static_cast<int>(count)};
}

namespace {

// A number as the user reads it, grouped by thousands ("1,048,578").
QString shownNumber(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

// The reason that the system's code adds to, as detail, where there is a code.
QString reasonLine(const QString &reason, int systemError)
{
    if (systemError == 0)
        return QStringLiteral("理由：%1。").arg(reason);
    return QStringLiteral("理由：%1（%2）。").arg(reason, systemErrorDetail(systemError));
}

struct OpenReason
{
    QString reason; // without the final 。
    QString action;
};

OpenReason openReason(ReadProblem problem)
{
    const QString notAFile =
        QStringLiteral("これを削除するか名前を変え、当選番号を書いたファイルを置いてください。");
    const QString fixLink =
        QStringLiteral("リンクが実際の履歴ファイルを指すように直してください。");
    switch (problem) {
    case ReadProblem::BrokenLink:
        return {QStringLiteral("シンボリックリンクの指す先にファイルがありません"), fixLink};
    case ReadProblem::LinkLoop:
        return {QStringLiteral("シンボリックリンクが循環しています"), fixLink};
    case ReadProblem::NotAFolder:
        return {QStringLiteral("data がフォルダーではなく、ファイルです"),
                QStringLiteral("data ファイルの名前を変え、data フォルダーを作ってください。")};
    case ReadProblem::FolderNotSearchable:
        return {
            QStringLiteral("フォルダーを開く権限がありません"),
            QStringLiteral("data フォルダーとその上のフォルダーに、開く権限を与えてください。")};
    case ReadProblem::NoReadPermission:
        return {QStringLiteral("ファイルを読む権限がありません"),
                QStringLiteral("ファイルに読み取りの権限を与えてください。")};
    case ReadProblem::IsFolder:
        return {QStringLiteral("この名前のものはファイルではなく、フォルダーです"), notAFile};
    case ReadProblem::IsPipe:
        return {QStringLiteral("この名前のものはファイルではなく、名前付きパイプです"), notAFile};
    case ReadProblem::IsSocket:
        return {QStringLiteral("この名前のものはファイルではなく、ソケットです"), notAFile};
    case ReadProblem::IsDevice:
        return {QStringLiteral("この名前のものはファイルではなく、デバイスです"), notAFile};
    case ReadProblem::InUse:
        return {QStringLiteral("ほかのプログラムがファイルを使用中です"),
                QStringLiteral("そのプログラムでファイルを閉じてください。")};
    case ReadProblem::Missing:
    case ReadProblem::ReadError:
    case ReadProblem::SystemFile:
    case ReadProblem::Other:
        break;
    }
    return {QStringLiteral("システムがファイルを開けませんでした"),
            QStringLiteral("原因を取り除いてください。")};
}

} // namespace

QString historyErrorMessage(const HistoryError &error, const QString &path)
{
    // One line a sentence, short enough for the message box never to break it, and the
    // path on a line of its own: joined in, never substituted, so that a path holding "%2"
    // cannot take in later arguments. A no-break space keeps a number with its counter.
    const QFileInfo info(path);
    const QString fileLine =
        QStringLiteral("ファイル：") + QDir::toNativeSeparators(info.absoluteFilePath());
    // The history is read afresh at every click.
    const QString again =
        QStringLiteral("そのあと、起動し直さずに、もう一度「当たれ！！」を押してください。");
    const auto compose = [&](const QString &cause, const QStringList &more) {
        return QStringList{cause, fileLine}.join(u'\n') + u'\n' + more.join(u'\n') + u'\n' + again;
    };
    const QString line = shownNumber(error.line);
    const QString count = shownNumber(error.count);
    switch (error.kind) {
    case HistoryErrorKind::Missing:
        // Say where it looked: the folder depends on where the program was started.
        return QStringLiteral("履歴ファイル %1 が見つかりません。\n").arg(info.fileName()) +
               QStringLiteral("探したフォルダー：") +
               QDir::toNativeSeparators(info.absolutePath()) +
               QStringLiteral("\n履歴ファイルは、起動したフォルダーの中の data フォルダーから"
                              "読みます。\n"
                              "このフォルダーに履歴ファイルを置いてください。\n") +
               again;
    case HistoryErrorKind::CannotOpen: {
        const OpenReason reason = openReason(error.problem);
        return compose(QStringLiteral("履歴ファイルを開けません。"),
                       {reasonLine(reason.reason, error.systemError), reason.action});
    }
    case HistoryErrorKind::ReadFailed:
        return compose(
            QStringLiteral("履歴ファイルを読み込む途中で、エラーが起きました。"),
            {reasonLine(QStringLiteral("ファイルの読み込みに失敗しました"), error.systemError),
             QStringLiteral("ディスクやネットワークの接続を確かめてください。")});
    case HistoryErrorKind::EmptyField:
        return compose(
            QStringLiteral("履歴ファイルの %1\u00A0行目に、数字のない欄があります。").arg(line),
            {QStringLiteral("数字を書き込むか、余分なカンマを消してください。")});
    case HistoryErrorKind::NotAnInteger:
        if (error.hiddenCharacter != 0)
            return compose(
                QStringLiteral("履歴ファイルの %1\u00A0行目の欄に、目に見えない文字（U+%2）が"
                               "あります。")
                    .arg(line, QString::number(static_cast<uint>(error.hiddenCharacter), 16)
                                   .rightJustified(4, u'0')
                                   .toUpper()),
                {QStringLiteral("その欄を消して、半角数字で書き直してください。")});
        return compose(
            QStringLiteral("履歴ファイルの %1\u00A0行目の「%2」は、数字として読めません。")
                .arg(line, error.text),
            {QStringLiteral("数字は半角の整数で書き、カンマで区切ってください。"),
             QStringLiteral("全角数字や小数は使えません。")});
    case HistoryErrorKind::OutOfRange:
        return compose(
            QStringLiteral("履歴ファイルの %1\u00A0行目の「%2」は、扱える範囲を超えています。")
                .arg(line, error.text),
            {QStringLiteral("扱える範囲は -32768～32767 です。"),
             QStringLiteral("正しい当選番号に直してください。")});
    case HistoryErrorKind::EndsInsideRecord:
        return compose(QStringLiteral("履歴ファイルの最後の回は、数字が %1\u00A0個しかありません"
                                      "（1\u00A0回分は 6\u00A0個）。")
                           .arg(count),
                       {QStringLiteral("最後の回：%1（%2\u00A0行目）").arg(error.text, line),
                        QStringLiteral("足りない数字を書き足すか、その回を消してください。")});
    case HistoryErrorKind::TooManyRecords:
        return compose(
            QStringLiteral("履歴ファイルの当選番号が %1\u00A0回分を超えています。").arg(count),
            {QStringLiteral("%1\u00A0回分目は %2\u00A0行目の「%3」からです。")
                 .arg(shownNumber(error.count + 1), line, error.text),
             QStringLiteral("古い回（ファイルの先頭の行）から削除してください。")});
    case HistoryErrorKind::TooLarge: {
        constexpr int megabyte = 1 << 20;
        const QString limit = error.count % megabyte == 0
                                  ? shownNumber(error.count / megabyte) + QStringLiteral("\u00A0MB")
                                  : count + QStringLiteral("\u00A0バイト");
        return compose(
            QStringLiteral("履歴ファイルが大きすぎます（%1 を超えています）。").arg(limit),
            {QStringLiteral("読み込めるのは %1\u00A0回分までです。")
                 .arg(shownNumber(HistoryTable::maxRows)),
             QStringLiteral("中身が当選番号の履歴か確かめ、余分な空白や空行を削除してください。")});
    }
    case HistoryErrorKind::TooFewNumbers:
        if (error.count == 0)
            return compose(
                QStringLiteral("履歴ファイルに当選番号が 1\u00A0回分もないため、抽選できません。"),
                {QStringLiteral("1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを半角数字と"
                                "カンマで書いてください。")});
        return compose(QStringLiteral("履歴ファイルの各回の 1～5\u00A0列目には、異なる数字が "
                                      "%1\u00A0種類しかありません。")
                           .arg(count),
                       {QStringLiteral("見つかった数字：%1").arg(error.text),
                        QStringLiteral("6\u00A0つの異なる番号を抽選するには、当選番号を"
                                       "書き足してください。")});
    }
    return compose(QStringLiteral("履歴ファイルを読み込めません。"),
                   {QStringLiteral("原因を取り除いてください。")});
}

} // namespace pikodane
