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
constexpr qint64 chunkBytes = 4096;

QString shownText(QString text, bool truncated)
{
    for (QChar &ch : text) {
        const auto category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            ch = QChar::ReplacementCharacter;
    }
    if (truncated)
        text += QStringLiteral("…");
    return text;
}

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

// The field reader: fed the file's bytes in chunks of any size, it keeps only the field
// being read (at most maxFieldBytes) and writes each closed field straight into the table.
// Each step returns false once it has recorded an error; reading stops there.
class Reader
{
public:
    explicit Reader(HistoryTable &table)
        : m_table(table)
    {
        m_table.rowCount = 0;
    }

    [[nodiscard]] int currentLine() const { return m_line; }
    [[nodiscard]] std::optional<HistoryError> takeError() { return std::move(m_error); }

    bool feed(const char *data, qint64 size)
    {
        const char *p = data;
        const char *const end = data + size;
        while (p != end) {
            // Between fields, take the plain ones in one go; the LF of a CR LF read by
            // step() is left to it.
            if (m_length == 0 && !m_afterCr) {
                p = readPlainFields(p, end);
                if (p == end)
                    break;
            }
            if (!step(*p, m_offset + (p - data) + 1))
                return false;
            ++p;
        }
        m_offset += size;
        return true;
    }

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
    // A digit's value, or more than 9 for any other byte.
    static unsigned digitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

    // The common case, from the start of a field: fields of one to five digits, at most
    // 32767, each closed by a comma or a line end, written straight into the table. Stops
    // before any other field, at the start of a 202nd record and a few bytes before the
    // end of the chunk, where a field may go on in the next one, so that step() reads
    // those byte by byte.
    const char *readPlainFields(const char *p, const char *const end)
    {
        constexpr std::ptrdiff_t longestField = 7; // five digits, CR, LF
        if (m_table.rowCount == HistoryTable::maxRows)
            return p;
        const char *const start = p;
        auto *row = &m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        auto column = static_cast<std::size_t>(m_column);
        int line = m_line;
        bool lineHasField = m_lineHasField;
        while (end - p >= longestField) {
            // Nearly every field has one or two digits: tell them apart without a branch,
            // which the processor would often guess wrong.
            const unsigned first = digitValue(p[0]);
            if (first > 9)
                break;
            const unsigned second = digitValue(p[1]);
            const bool twoDigits = second <= 9;
            unsigned value = twoDigits ? first * 10 + second : first;
            const char *q = p + (twoDigits ? 2 : 1);
            if (digitValue(*q) <= 9) { // three to five digits
                while (q - p < 5 && digitValue(*q) <= 9)
                    value = value * 10 + digitValue(*q++);
                if (value > 32767)
                    break;
            }
            const char closer = *q++;
            if (closer == ',') {
                lineHasField = true;
            } else if (closer == '\n' || closer == '\r') {
                if (closer == '\r' && *q == '\n') // the chunk holds that byte: see above
                    ++q;
                lineHasField = false;
                ++line;
            } else {
                break;
            }
            (*row)[column] = static_cast<qint16>(value);
            p = q;
            if (++column == HistoryTable::columns) {
                column = 0;
                ++row;
                if (++m_table.rowCount == HistoryTable::maxRows)
                    break;
            }
        }
        if (p != start) // a line end closing the last field has already been counted
            m_lastFieldLine = lineHasField ? line : line - 1;
        m_line = line;
        m_column = static_cast<int>(column);
        m_lineHasField = lineHasField;
        return p;
    }

    // Every byte that readPlainFields() leaves; `offset` counts from 1.
    bool step(char c, qint64 offset)
    {
        if (c == '\n' && m_afterCr) { // the LF of a CR LF
            m_afterCr = false;
            return true;
        }
        m_afterCr = c == '\r';
        if (digitValue(c) <= 9 && !m_pendingBlank) { // a digit that extends the field
            if (!append(c))
                return false;
            m_value = std::min(m_value * 10 + (c - '0'), 100000);
            return true;
        }
        if (c == ',') {
            m_lineHasField = true;
            return closeField();
        }
        if (c == '\r' || c == '\n')
            return endLine();
        if (c == ' ' || c == '\t') {
            m_pendingBlank = m_length > 0;
            return true;
        }
        m_signOrText = true;  // anything but plain digits: parsed in full when closed
        if (m_pendingBlank) { // a blank inside the field: keep one, the field is refused
            m_pendingBlank = false;
            if (!append(' '))
                return false;
        }
        if (!append(c))
            return false;
        if (offset == 3 && m_length == 3 && isByteOrderMark()) {
            m_length = 0;
            m_signOrText = false;
            m_utf8 = true;
        }
        return true;
    }

    bool fail(HistoryErrorKind kind, int line, QString text, int count = 0)
    {
        m_error = HistoryError{kind, line, std::move(text), count};
        return false;
    }

    [[nodiscard]] bool isByteOrderMark() const
    {
        return m_field[0] == '\xEF' && m_field[1] == '\xBB' && m_field[2] == '\xBF';
    }

    [[nodiscard]] QString fieldText(bool truncated) const
    {
        // Keep a byte-order mark inside the file visible instead of dropping it silently.
        QStringDecoder decoder(m_utf8 ? QStringDecoder::Utf8 : QStringDecoder::System,
                               QStringDecoder::Flag::ConvertInitialBom);
        QString text =
            decoder.decode(QByteArrayView(m_field.data(), static_cast<qsizetype>(m_length)));
        return shownText(std::move(text), truncated);
    }

    bool append(char c)
    {
        if (m_length < maxFieldBytes) {
            m_field[m_length++] = c;
            return true;
        }
        bool digits = c >= '0' && c <= '9';
        for (std::size_t i = 0; i < m_length; ++i) {
            const char d = m_field[i];
            digits = digits && ((d >= '0' && d <= '9') || (i == 0 && (d == '+' || d == '-')));
        }
        return fail(digits ? HistoryErrorKind::OutOfRange : HistoryErrorKind::NotAnInteger, m_line,
                    fieldText(true));
    }

    bool endLine()
    {
        if ((m_length > 0 || m_lineHasField) && !closeField())
            return false;
        m_lineHasField = false;
        ++m_line;
        return true;
    }

    bool closeField()
    {
        m_pendingBlank = false;
        if (m_length == 0)
            return fail(HistoryErrorKind::EmptyField, m_line, QString());
        qint16 value = 0;
        const FieldParse parsed = m_signOrText      ? parseField(m_field.data(), m_length, value)
                                  : m_value > 32767 ? FieldParse::OutOfRange
                                                    : FieldParse::Ok;
        if (!m_signOrText)
            value = static_cast<qint16>(m_value);
        switch (parsed) {
        case FieldParse::NotAnInteger:
            return fail(HistoryErrorKind::NotAnInteger, m_line, fieldText(false));
        case FieldParse::OutOfRange:
            return fail(HistoryErrorKind::OutOfRange, m_line, fieldText(false));
        case FieldParse::Ok:
            break;
        }
        if (m_table.rowCount == HistoryTable::maxRows)
            return fail(HistoryErrorKind::TooManyRecords, m_line, fieldText(false),
                        HistoryTable::maxRows);
        m_table
            .cells[static_cast<std::size_t>(m_table.rowCount)][static_cast<std::size_t>(m_column)] =
            value;
        m_length = 0;
        m_value = 0;
        m_signOrText = false;
        m_lastFieldLine = m_line;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_table.rowCount;
        }
        return true;
    }

    HistoryTable &m_table;
    std::optional<HistoryError> m_error;
    std::array<char, maxFieldBytes> m_field{};
    std::size_t m_length = 0;
    int m_value = 0;           // the field's digits so far, capped above 32767
    bool m_signOrText = false; // the field holds more than digits
    qint64 m_offset = 0;       // bytes fed before the current chunk
    int m_line = 1;
    int m_lastFieldLine = 0;
    int m_column = 0;
    bool m_pendingBlank = false;
    bool m_lineHasField = false; // a comma has been read on this line
    bool m_afterCr = false;
    bool m_utf8 = false;
};

} // namespace

std::optional<HistoryError> loadHistory(QIODevice &device, HistoryTable &table)
{
    Reader reader(table);
    std::array<char, chunkBytes> buffer;
    qint64 total = 0;
    for (;;) {
        const qint64 wanted = std::min(chunkBytes, maxHistoryBytes + 1 - total);
        const qint64 got = device.read(buffer.data(), wanted);
        if (got < 0)
            return HistoryError{HistoryErrorKind::ReadFailed, 0, device.errorString(), 0};
        if (got == 0)
            break;
        total += got;
        if (!reader.feed(buffer.data(), got))
            return reader.takeError();
        if (total > maxHistoryBytes)
            return HistoryError{HistoryErrorKind::TooLarge, reader.currentLine(), QString(),
                                static_cast<int>(maxHistoryBytes)};
    }
    if (!reader.finish())
        return reader.takeError();
    return std::nullopt;
}

std::optional<HistoryError> loadHistoryFile(const QString &path, HistoryTable &table)
{
    table.rowCount = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!QFileInfo::exists(path))
            return HistoryError{HistoryErrorKind::Missing, 0, QString(), 0};
        return HistoryError{HistoryErrorKind::CannotOpen, 0, file.errorString(), 0};
    }
    auto error = loadHistory(file, table);
    file.close();
    return error;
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
