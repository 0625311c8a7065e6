// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyload.h"

#include "cp932_system.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>

namespace pikodane {

namespace {

// Longest field kept: far more than any 16-bit number needs, so a longer field is
// refused as soon as it reaches this length instead of being read to its end.
constexpr qsizetype maxFieldBytes = 32;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What closes a field: a comma or a line end (LF, CR LF or CR).
bool closesField(char c)
{
    return c == ',' || c == '\r' || c == '\n';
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
// closes a field, six fields make a record, and the end of the bytes closes the last field.
// A number is read from the bytes as they stand; only a field that is refused is gathered
// again, as its message quotes it. Each step returns false once it has recorded an error;
// reading stops there.
class Parser
{
public:
    Parser(QByteArrayView bytes, HistoryTable &table)
        : m_data(bytes.data())
        , m_size(bytes.size())
        , m_tooLarge(bytes.size() > maxHistoryBytes)
        , m_table(table)
    {
    }

    // The first error, if any.
    std::optional<HistoryError> parse()
    {
        read();
        m_table.rowCount = static_cast<qint16>(m_rows);
        return std::move(m_error);
    }

private:
    bool read()
    {
        const QByteArrayView bytes(m_data, m_size);
        // Spreadsheet software saves 「Unicode テキスト」 so; no field of it would read.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            return fail(HistoryErrorKind::Utf16, 1, QString());
        const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
        m_position = bytes.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
        while (!m_ended)
            if (!field())
                return false;
        if (m_column != 0)
            return failEndsInsideRecord();
        return true;
    }

    // The field that starts at m_position, and what closes it: a comma, a line end, or the
    // end of the bytes. Blanks (space, tab) around a number are dropped; a number is an
    // optional sign and digits. Anything else is left to notANumber, and every refusal to
    // the functions it calls.
    Q_ALWAYS_INLINE bool field()
    {
        const char *const data = m_data;
        const qsizetype size = m_size;
        qsizetype at = m_position;
        qsizetype text = at;
        bool negative = false;
        if (at < size && !isDigit(data[at])) { // most fields start with a digit
            while (at < size && isBlank(data[at]))
                ++at;
            text = at;
            negative = at < size && data[at] == '-';
            if (at < size && (negative || data[at] == '+'))
                ++at;
        }
        const qsizetype digits = at;
        // Never further than one byte past the longest field kept.
        const qsizetype digitsEnd = std::min(size, text + maxFieldBytes + 1);
        while (at < digitsEnd && data[at] == '0')
            ++at; // leading zeros, as in 007
        const qsizetype significant = at;
        unsigned magnitude = 0;
        for (; at < digitsEnd; ++at) {
            const unsigned digit = static_cast<unsigned char>(data[at]) - unsigned{'0'};
            if (digit > 9)
                break;
            magnitude = magnitude * 10 + digit;
        }
        const qsizetype textEnd = at;
        // Past five digits, beyond any 16-bit number, whatever the digits wrapped round to.
        if (textEnd - significant > 5)
            magnitude = beyondRange;
        if (textEnd - text > maxFieldBytes)
            return notANumber();
        char closer = '\0'; // the end of the bytes
        while (at < size) {
            closer = data[at++];
            if (closer == ',' || closer == '\r' || closer == '\n')
                break;
            if (!isBlank(closer))
                return notANumber();
            closer = '\0';
        }
        if (closer == '\0' && !atEnd())
            return false;

        m_position = at;
        const QByteArrayView number(data + text, textEnd - text);
        if (closer == ',') {
            m_lineHasField = true;
            return store(number, textEnd > digits, negative, magnitude, false);
        }
        if ((!number.isEmpty() || m_lineHasField) &&
            !store(number, textEnd > digits, negative, magnitude, true))
            return false;
        lineEnd(closer);
        return true;
    }

    // A field that is no number: gathered byte by byte as its message shows it, each run
    // of blanks inside as one space, and refused once it is closed or too long.
    Q_NEVER_INLINE bool notANumber()
    {
        m_length = 0;
        bool pendingBlank = false; // a blank after the field's first byte
        bool pendingTab = false;   // a tab among those blanks
        qsizetype at = m_position;
        for (; at < m_size && !closesField(m_data[at]); ++at) {
            if (isBlank(m_data[at])) {
                pendingBlank = m_length > 0;
                pendingTab = pendingBlank && (pendingTab || m_data[at] == '\t');
                continue;
            }
            m_tabInside = m_tabInside || pendingTab;
            if ((pendingBlank && !append(' ')) || !append(m_data[at]))
                return false;
            pendingBlank = false;
            pendingTab = false;
        }
        if (at == m_size && !atEnd())
            return false;
        return failWithField(HistoryErrorKind::NotAnInteger, gathered(), false, column());
    }

    // The bytes end without a line end: the end of the file, or of what was read of a file
    // too large, which is refused before its last field is looked at.
    bool atEnd()
    {
        m_ended = true;
        if (!m_tooLarge)
            return true;
        return fail(HistoryErrorKind::TooLarge, m_line, QString(),
                    static_cast<int>(maxHistoryBytes));
    }

    // After a line end, or at the end of the bytes (`closer` '\0').
    void lineEnd(char closer)
    {
        endLine();
        if (closer == '\0')
            return;
        ++m_line;
        if (closer == '\r' && m_position < m_size && m_data[m_position] == '\n')
            ++m_position; // one line end
    }

    // At the end of the bytes, inside a record.
    bool failEndsInsideRecord()
    {
        QStringList fields;
        const auto &row = m_table.cells[static_cast<std::size_t>(m_rows)];
        for (int i = 0; i < m_column; ++i)
            fields << QString::number(row[static_cast<std::size_t>(i)]);
        fail(HistoryErrorKind::EndsInsideRecord, m_lastFieldLine, fields.join(u','), m_column);
        return failOutOfStep(*m_error);
    }

    bool fail(HistoryErrorKind kind, int line, QString text, int count = 0,
              std::optional<char32_t> hidden = std::nullopt)
    {
        // emplace, not assignment: GCC 14 sees the optional's old value as maybe
        // uninitialised in a move assignment into it (-Wmaybe-uninitialized).
        HistoryError &error = m_error.emplace();
        error.kind = kind;
        error.line = line;
        error.text = std::move(text);
        error.count = count;
        error.hiddenCharacter = hidden;
        return false;
    }

    // Fails where the records ran out of step with the lines, naming the first line that
    // held other than six numbers.
    bool failOutOfStep(HistoryError &error) const
    {
        error.unevenLine = m_unevenLine;
        error.unevenLineCount = m_unevenLineCount;
        return false;
    }

    // At a line end, or the end of the bytes: notes the line if it held a field, and the
    // first line of numbers that does not hold six of them.
    void endLine()
    {
        if (m_lineFields != 0)
            m_lastFieldLine = m_line;
        if (m_unevenLine == 0 && m_lineFields != 0 && m_lineFields != HistoryTable::columns) {
            m_unevenLine = m_line;
            m_unevenLineCount = m_lineFields;
        }
        m_lineFields = 0;
        m_lineHasField = false;
    }

    // Fails with `kind` and the field's text as a message may show it: each hidden
    // character replaced, and the first of them kept by its code.
    bool failWithField(HistoryErrorKind kind, QByteArrayView field, bool truncated, int count)
    {
        QString text = decodeField(field);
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
        // Text with a tab inside is tabs where commas belong, unless it is no text at all.
        if (kind == HistoryErrorKind::NotAnInteger && m_tabInside && !hidden)
            kind = HistoryErrorKind::TabSeparated;
        return fail(kind, m_line, std::move(text), count, hidden);
    }

    // The 1-based column of the field being read, on its line.
    [[nodiscard]] int column() const { return m_lineFields + 1; }

    [[nodiscard]] QByteArrayView gathered() const { return {m_field.data(), m_length}; }

    // Adds a byte to the field gathered by notANumber.
    bool append(char c)
    {
        if (m_length < maxFieldBytes) {
            m_field[static_cast<std::size_t>(m_length++)] = c;
            return true;
        }
        // Too long to be a number: out of range if it is all digits after a sign.
        bool digits = isDigit(c);
        for (qsizetype i = 0; i < m_length; ++i) {
            const char d = m_field[static_cast<std::size_t>(i)];
            digits = digits && (isDigit(d) || (i == 0 && (d == '+' || d == '-')));
        }
        return failWithField(digits ? HistoryErrorKind::OutOfRange : HistoryErrorKind::NotAnInteger,
                             gathered(), true, column());
    }

    // Stores a closed field: `text` without the blanks around it, a sign and `magnitude`,
    // the value of its digits where it `hasDigits`; or refuses it. `endsLine` where a line
    // end, or the end of the bytes, closed it.
    Q_ALWAYS_INLINE bool store(QByteArrayView text, bool hasDigits, bool negative,
                               unsigned magnitude, bool endsLine)
    {
        if (text.isEmpty())
            return fail(endsLine && m_lineFields == HistoryTable::columns
                            ? HistoryErrorKind::StrayComma
                            : HistoryErrorKind::EmptyField,
                        m_line, QString(), column());
        if (!hasDigits)
            return failWithField(HistoryErrorKind::NotAnInteger, text, false, column());
        const int value = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
        if (value < -32768 || value > 32767)
            return failWithField(HistoryErrorKind::OutOfRange, text, false, column());
        if (m_rows == HistoryTable::maxRows) {
            failWithField(HistoryErrorKind::TooManyRecords, text, false, HistoryTable::maxRows);
            return failOutOfStep(*m_error);
        }
        auto &row = m_table.cells[static_cast<std::size_t>(m_rows)];
        row[static_cast<std::size_t>(m_column)] = static_cast<qint16>(value);
        ++m_lineFields;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_rows;
        }
        return true;
    }

    // A magnitude that no 16-bit number reaches.
    static constexpr unsigned beyondRange = 100000;

    const char *const m_data;
    const qsizetype m_size;
    const bool m_tooLarge; // more than maxHistoryBytes: refused where its bytes end
    HistoryTable &m_table;
    std::optional<HistoryError> m_error;
    qsizetype m_position = 0;                  // where the next field starts
    bool m_ended = false;                      // the last field has been read
    std::array<char, maxFieldBytes> m_field{}; // a refused field, as notANumber gathers it
    qsizetype m_length = 0;
    bool m_tabInside = false;    // the refused field has a tab between its other bytes
    bool m_lineHasField = false; // a comma has been read on this line
    int m_lineFields = 0;        // fields closed on this line
    int m_unevenLine = 0;        // see HistoryError::unevenLine
    int m_unevenLineCount = 0;
    int m_line = 1;
    int m_lastFieldLine = 0; // the last line that held a field
    int m_column = 0;
    int m_rows = 0; // complete records stored: the table's row count once the parse ends
};

} // namespace

std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table)
{
    return Parser(bytes, table).parse();
}

std::optional<HistoryError> loadHistoryFile(const QString &path, HistoryTable &table)
{
    QByteArray bytes;
    if (const auto failure = readFileStart(path, maxHistoryBytes + 1, bytes)) {
        table.rowCount = 0;
        HistoryError error;
        switch (failure->problem) {
        case ReadProblem::Missing:
            error.kind = HistoryErrorKind::Missing;
            break;
        case ReadProblem::ReadError:
            error.kind = HistoryErrorKind::ReadFailed;
            break;
        case ReadProblem::KeepsChanging:
            error.kind = HistoryErrorKind::KeepsChanging;
            break;
        default:
            error.kind = HistoryErrorKind::CannotOpen;
            break;
        }
        error.problem = failure->problem;
        error.fileType = failure->type;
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
