// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyload.h"

#include "cp932_system.h"
#include "historyparse.h"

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

// A field's bytes as a message quotes them: UTF-8 where they are valid UTF-8, otherwise
// code page 932, as spreadsheet software on Japanese Windows saves a CSV. An incomplete
// character at the end, where a long field was cut, is dropped.
QString decodeField(QByteArrayView bytes)
{
    // Keep a byte-order mark inside the file visible instead of dropping it silently.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp932("Shift_JIS");
    if (cp932.isValid())
        return cp932.decode(bytes);
    return decodeSystemCp932(bytes).value_or(text);
}

// Reads the bytes of a history in one pass, straight into the table: a comma or a line end
// closes a field, six fields make a record. Each step returns false once it has recorded
// an error; reading stops there.
class Parser
{
public:
    explicit Parser(HistoryTable &table)
        : m_table(table)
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
                endLine();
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
        endLine();
        if (m_column == 0)
            return true;
        QStringList fields;
        const auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        for (int column = 0; column < m_column; ++column)
            fields << QString::number(row[static_cast<std::size_t>(column)]);
        return failOutOfStep(HistoryErrorKind::EndsInsideRecord, m_lastFieldLine, fields.join(u','),
                             m_column);
    }

private:
    bool fail(HistoryErrorKind kind, int line, QString text, int count = 0,
              std::optional<char32_t> hidden = std::nullopt)
    {
        m_error = HistoryError{kind, line, std::move(text), count};
        m_error->hiddenCharacter = hidden;
        return false;
    }

    // Fails where the records ran out of step with the lines, naming the first line that
    // held other than six numbers.
    bool failOutOfStep(HistoryErrorKind kind, int line, QString text, int count)
    {
        fail(kind, line, std::move(text), count);
        return failOutOfStep(*m_error);
    }
    bool failOutOfStep(HistoryError &error) const
    {
        error.unevenLine = m_unevenLine;
        error.unevenLineCount = m_unevenLineCount;
        return false;
    }

    // At a line end, or the end of the input: notes the first line of numbers that does
    // not hold six of them.
    void endLine()
    {
        if (m_unevenLine == 0 && m_lineFields != 0 && m_lineFields != HistoryTable::columns) {
            m_unevenLine = m_line;
            m_unevenLineCount = m_lineFields;
        }
        m_lineFields = 0;
        m_lineHasField = false;
    }

    // Fails with `kind` and the field's text as a message may show it: each hidden
    // character replaced, and the first of them kept by its code.
    bool failWithField(HistoryErrorKind kind, bool truncated, int count)
    {
        QString text =
            decodeField(QByteArrayView(m_field.data(), static_cast<qsizetype>(m_length)));
        std::optional<char32_t> hidden;
        for (QChar &ch : text) {
            if (!isHidden(ch))
                continue;
            if (!hidden)
                hidden = ch.unicode();
            ch = QChar::ReplacementCharacter;
        }
        if (truncated)
            text += QStringLiteral("…");
        return fail(kind, m_line, std::move(text), count, hidden);
    }

    // The 1-based column of the field being read, on its line.
    [[nodiscard]] int column() const { return m_lineFields + 1; }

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
                             true, column());
    }

    bool closeField()
    {
        m_pendingBlank = false;
        if (m_length == 0)
            return fail(HistoryErrorKind::EmptyField, m_line, QString(), column());
        qint16 value = 0;
        switch (parseField(m_field.data(), m_length, value)) {
        case FieldParse::NotAnInteger:
            return failWithField(HistoryErrorKind::NotAnInteger, false, column());
        case FieldParse::OutOfRange:
            return failWithField(HistoryErrorKind::OutOfRange, false, column());
        case FieldParse::Ok:
            break;
        }
        if (m_table.rowCount == HistoryTable::maxRows) {
            failWithField(HistoryErrorKind::TooManyRecords, false, HistoryTable::maxRows);
            return failOutOfStep(*m_error);
        }
        auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        row[static_cast<std::size_t>(m_column)] = value;
        m_length = 0;
        ++m_lineFields;
        m_lastFieldLine = m_line;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_table.rowCount;
        }
        return true;
    }

    HistoryTable &m_table;
    std::optional<HistoryError> m_error;
    std::array<char, maxFieldBytes> m_field{}; // the field being read
    std::size_t m_length = 0;
    bool m_pendingBlank = false; // a blank after the field's first byte
    bool m_lineHasField = false; // a comma has been read on this line
    int m_lineFields = 0;        // fields closed on this line
    int m_unevenLine = 0;        // see HistoryError::unevenLine
    int m_unevenLineCount = 0;
    int m_line = 1;
    int m_lastFieldLine = 0;
    int m_column = 0;
};

} // namespace

std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table)
{
    table.rowCount = 0;
    // Spreadsheet software saves 「Unicode テキスト」 so; no field of it would read.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return HistoryError{HistoryErrorKind::Utf16, 1, QString(), 0};
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const bool utf8 = bytes.startsWith(byteOrderMark);
    Parser parser(table);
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

} // namespace pikodane
