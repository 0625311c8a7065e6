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
#include <numeric>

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
// closes a field, six fields make a record. A number is read from the bytes as they stand;
// only a field that is refused is gathered again, as its message quotes it. The bytes may
// come in parts: each read is given everything so far, and a field that the bytes end
// inside is read again from its start by the next read, or closed by end. Each step
// returns false once it has recorded an error; reading stops there.
class Parser
{
public:
    explicit Parser(HistoryTable &table)
        : m_table(table)
    {
        m_table.rowCount = 0;
    }

    // Reads on through `bytes`, all the input so far: those of the last read and more.
    bool read(QByteArrayView bytes) { return !m_error && readOn(bytes, false); }

    // At the end of the input, all of `bytes`: the first error, if any.
    std::optional<HistoryError> end(QByteArrayView bytes)
    {
        if (!m_error && readOn(bytes, true)) {
            if (bytes.size() > maxHistoryBytes)
                return HistoryError{HistoryErrorKind::TooLarge, m_line, QString(),
                                    static_cast<int>(maxHistoryBytes)};
            if (finish(bytes))
                return std::nullopt;
        }
        return std::move(m_error);
    }

private:
    enum class Field
    {
        Closed,
        Open, // the bytes end inside the field: it is read again once more come
        Failed,
    };

    bool readOn(QByteArrayView bytes, bool atEnd)
    {
        if (!m_started && !start(bytes, atEnd))
            return !m_error;
        const char *const data = bytes.data();
        const qsizetype size = bytes.size();
        if (m_afterCr && m_position < size) {
            m_afterCr = false;
            if (data[m_position] == '\n')
                ++m_position; // one line end
        }
        while (m_position < size) {
            switch (field(data, size, false)) {
            case Field::Closed:
                continue;
            case Field::Open:
                return true;
            case Field::Failed:
                return false;
            }
        }
        return true;
    }

    // Before the first field: refuses UTF-16 and steps over a UTF-8 byte-order mark.
    // False while too few bytes have come to tell.
    bool start(QByteArrayView bytes, bool atEnd)
    {
        const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
        if (bytes.size() < byteOrderMark.size() && !atEnd)
            return false;
        // Spreadsheet software saves 「Unicode テキスト」 so; no field of it would read.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            return fail(HistoryErrorKind::Utf16, 1, QString(), 0);
        m_position = bytes.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
        m_started = true;
        return true;
    }

    // The field that starts at m_position, and what closes it: a comma, a line end, or
    // the end of the input where `inputEnds`. Blanks (space, tab) around a number are
    // dropped; a number is an optional sign and digits. Anything else is left to
    // notANumber, and every refusal to the functions it calls.
    Q_ALWAYS_INLINE Field field(const char *data, qsizetype size, bool inputEnds)
    {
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
        unsigned magnitude = 0; // wraps round beyond nine digits, where store does not look
        for (; at < digitsEnd; ++at) {
            const unsigned digit = static_cast<unsigned char>(data[at]) - unsigned{'0'};
            if (digit > 9)
                break;
            magnitude = magnitude * 10 + digit;
        }
        const qsizetype textEnd = at;
        if (textEnd - text > maxFieldBytes)
            return notANumber(data, size, inputEnds);
        char closer = '\0'; // the end of the input
        while (at < size) {
            closer = data[at++];
            if (closer == ',' || closer == '\r' || closer == '\n')
                break;
            if (!isBlank(closer))
                return notANumber(data, size, inputEnds);
            closer = '\0';
        }
        if (closer == '\0' && !inputEnds) {
            if (textEnd == text)
                m_position = at; // blanks only so far: nothing to read again
            return Field::Open;
        }

        m_position = at;
        const QByteArrayView number(data + text, textEnd - text);
        const auto digitCount = static_cast<std::size_t>(textEnd - digits);
        if (closer == ',') {
            m_lineHasField = true;
            return store(number, digitCount, negative, magnitude) ? Field::Closed : Field::Failed;
        }
        if ((!number.isEmpty() || m_lineHasField) &&
            !store(number, digitCount, negative, magnitude))
            return Field::Failed;
        lineEnd(data, size, closer);
        return Field::Closed;
    }

    // A field that is no number: gathered byte by byte as its message shows it, each run
    // of blanks inside as one space, and refused once it is closed or too long.
    Q_NEVER_INLINE Field notANumber(const char *data, qsizetype size, bool inputEnds)
    {
        m_length = 0;
        bool pendingBlank = false; // a blank after the field's first byte
        qsizetype at = m_position;
        for (; at < size && !closesField(data[at]); ++at) {
            if (isBlank(data[at])) {
                pendingBlank = m_length > 0;
                continue;
            }
            if ((pendingBlank && !append(' ')) || !append(data[at]))
                return Field::Failed;
            pendingBlank = false;
        }
        if (at == size && !inputEnds)
            return Field::Open;
        failWithField(HistoryErrorKind::NotAnInteger, gathered(), false, column());
        return Field::Failed;
    }

    // After a line end, or at the end of the input (`closer` '\0').
    void lineEnd(const char *data, qsizetype size, char closer)
    {
        endLine();
        if (closer == '\0')
            return;
        ++m_line;
        if (closer == '\r') {
            if (m_position < size && data[m_position] == '\n')
                ++m_position; // one line end
            else if (m_position == size)
                m_afterCr = true; // an LF may still come
        }
    }

    // At the end of the input: the last field, and a record left unfinished.
    bool finish(QByteArrayView bytes)
    {
        if (field(bytes.data(), bytes.size(), true) == Field::Failed)
            return false;
        if (m_column == 0)
            return true;
        QStringList fields;
        const auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        for (int i = 0; i < m_column; ++i)
            fields << QString::number(row[static_cast<std::size_t>(i)]);
        return failOutOfStep(HistoryErrorKind::EndsInsideRecord, m_lastFieldLine, fields.join(u','),
                             m_column);
    }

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

    // At a line end, or the end of the input: notes the line if it held a field, and the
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

    // Stores a closed field: `text` without the blanks around it, where its sign is
    // `negative`, followed by `digitCount` digits of `magnitude`. One to five digits of a
    // 16-bit number, in a table with room, are stored here; anything else by storeOther.
    Q_ALWAYS_INLINE bool store(QByteArrayView text, std::size_t digitCount, bool negative,
                               unsigned magnitude)
    {
        if (digitCount - 1 >= 5 || magnitude > 32767U + (negative ? 1U : 0U) ||
            m_table.rowCount == HistoryTable::maxRows)
            return storeOther(text);
        storeValue(static_cast<qint16>(negative ? -static_cast<int>(magnitude)
                                                : static_cast<int>(magnitude)));
        return true;
    }

    void storeValue(qint16 value)
    {
        auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        row[static_cast<std::size_t>(m_column)] = value;
        ++m_lineFields;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_table.rowCount;
        }
    }

    // Stores a field that store does not: a number written with more than five digits (001
    // in front, say), or refuses it.
    Q_NEVER_INLINE bool storeOther(QByteArrayView text)
    {
        if (text.isEmpty())
            return fail(HistoryErrorKind::EmptyField, m_line, QString(), column());
        const bool negative = text.front() == '-';
        const QByteArrayView digits = text.sliced(text.front() == '+' || negative ? 1 : 0);
        if (digits.isEmpty())
            return failWithField(HistoryErrorKind::NotAnInteger, text, false, column());
        const int magnitude =
            std::accumulate(digits.begin(), digits.end(), 0, [](int sum, char digit) {
                return std::min(sum * 10 + (digit - '0'), 100000);
            });
        const int value = negative ? -magnitude : magnitude;
        if (value < -32768 || value > 32767)
            return failWithField(HistoryErrorKind::OutOfRange, text, false, column());
        if (m_table.rowCount == HistoryTable::maxRows) {
            failWithField(HistoryErrorKind::TooManyRecords, text, false, HistoryTable::maxRows);
            return failOutOfStep(*m_error);
        }
        storeValue(static_cast<qint16>(value));
        return true;
    }

    HistoryTable &m_table;
    std::optional<HistoryError> m_error;
    qsizetype m_position = 0;                  // where the next field starts
    bool m_started = false;                    // the start of the input has been looked at
    bool m_afterCr = false;                    // the bytes so far end in a CR that closed a line
    std::array<char, maxFieldBytes> m_field{}; // a refused field, as notANumber gathers it
    qsizetype m_length = 0;
    bool m_lineHasField = false; // a comma has been read on this line
    int m_lineFields = 0;        // fields closed on this line
    int m_unevenLine = 0;        // see HistoryError::unevenLine
    int m_unevenLineCount = 0;
    int m_line = 1;
    int m_lastFieldLine = 0; // the last line that held a field
    int m_column = 0;
};

} // namespace

std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table)
{
    Parser parser(table);
    return parser.end(bytes);
}

std::optional<HistoryError> loadHistoryFile(const QString &path, HistoryTable &table)
{
    Parser parser(table);
    QByteArray bytes;
    // Each part is parsed as it comes, so that the reading stops at the first error.
    const auto failure =
        readFileStart(path, maxHistoryBytes + 1, bytes,
                      [&parser](QByteArrayView soFar) { return parser.read(soFar); });
    if (failure) {
        table.rowCount = 0;
        HistoryError error;
        error.kind = failure->problem == ReadProblem::Missing     ? HistoryErrorKind::Missing
                     : failure->problem == ReadProblem::ReadError ? HistoryErrorKind::ReadFailed
                                                                  : HistoryErrorKind::CannotOpen;
        error.problem = failure->problem;
        error.fileType = failure->type;
        error.systemError = failure->systemError;
        return error;
    }
    return parser.end(bytes);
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
