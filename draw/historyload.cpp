// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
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

// Parses the first bytes of a history, at most maxHistoryBytes + 1 of them: one byte more
// than the limit says the file is too large.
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

} // namespace

std::optional<HistoryError> loadHistory(QIODevice &device, HistoryTable &table)
{
    table.rowCount = 0;
    QByteArray bytes(maxHistoryBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const qint64 got = device.read(bytes.data() + total, bytes.size() - total);
        if (got < 0)
            return HistoryError{HistoryErrorKind::ReadFailed, 0, device.errorString(), 0};
        if (got == 0)
            break;
        total += got;
    }
    return parseHistory(QByteArrayView(bytes.constData(), total), table);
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

QString historyErrorMessage(const HistoryError &error, const QString &path)
{
    // One arg() call per message: a path holding "%2" must not take in later arguments.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString line = QString::number(error.line);
    const QString count = QString::number(error.count);
    switch (error.kind) {
    case HistoryErrorKind::Missing:
        // Say where it looked: the folder depends on where the program was started.
        return QStringLiteral("履歴ファイル「%1」が見つかりません。\n"
                              "pikodane は起動したときの作業フォルダーの中の data フォルダー"
                              "「%2」から zenhonsuji.csv を読みます。")
            .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case HistoryErrorKind::CannotOpen:
        return QStringLiteral("履歴ファイル「%1」を開けません。\n理由: %2").arg(file, error.text);
    case HistoryErrorKind::ReadFailed:
        return QStringLiteral("履歴ファイル「%1」を読み込めません。\n理由: %2")
            .arg(file, error.text);
    case HistoryErrorKind::EmptyField:
        return QStringLiteral("履歴ファイル「%1」の %2 行目に空の欄があります。"
                              "数値を入れるか、余分なカンマを消してください。")
            .arg(file, line);
    case HistoryErrorKind::NotAnInteger:
        return QStringLiteral("履歴ファイル「%1」の %2 行目の「%3」は整数ではありません。"
                              "数値は半角数字の整数で書き、カンマで区切ってください。")
            .arg(file, line, error.text);
    case HistoryErrorKind::OutOfRange:
        return QStringLiteral("履歴ファイル「%1」の %2 行目の「%3」は、扱える範囲"
                              "（-32768～32767）を超えています。")
            .arg(file, line, error.text);
    case HistoryErrorKind::EndsInsideRecord:
        return QStringLiteral("履歴ファイル「%1」は記録の途中で終わっています。"
                              "%2 行目の「%3」で終わる最後の記録には数値が %4 個しかありません"
                              "（1 件の記録は 6 個の数値です）。")
            .arg(file, line, error.text, count);
    case HistoryErrorKind::TooManyRecords:
        return QStringLiteral("履歴ファイル「%1」の記録が多すぎます。読み込めるのは %2 件までです"
                              "（%3 行目の「%4」から %5 件目になります）。"
                              "古い記録を削除してください。")
            .arg(file, count, line, error.text, QString::number(error.count + 1));
    case HistoryErrorKind::TooLarge:
        return QStringLiteral(
                   "履歴ファイル「%1」は大きすぎます。%2 バイトを読んでも終わらないため、"
                   "%3 行目で読み込みをやめました。"
                   "記録は %4 件までにし、余分な空白や空行を削除してください。")
            .arg(file, count, line, QString::number(HistoryTable::maxRows));
    case HistoryErrorKind::TooFewNumbers:
        if (error.count == 0)
            return QStringLiteral("履歴ファイル「%1」に記録がないため、抽選できません。").arg(file);
        return QStringLiteral("履歴ファイル「%1」の各記録の初めの 5 個の数値には、"
                              "異なる数値が %2 個（%3）しかないため、"
                              "6 個の異なる番号を抽選できません。記録を追加してください。")
            .arg(file, count, error.text);
    }
    return QStringLiteral("履歴ファイル「%1」を読み込めません。").arg(file);
}

} // namespace pikodane
