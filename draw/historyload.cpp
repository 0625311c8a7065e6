#include "draw/historyload.h"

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
constexpr int drawnColumns = 5;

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
class Reader
{
public:
    explicit Reader(HistoryTable &table)
        : m_table(table)
    {
        m_table.rowCount = 0;
    }

    [[nodiscard]] int line() const { return m_line; }

    std::optional<HistoryError> feed(const char *data, qint64 size)
    {
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            ++m_offset;
            if (c == '\n' && m_afterCr) { // the LF of a CR LF
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == '\r';
            if (c == '\n' || c == '\r') {
                if (auto error = endLine())
                    return error;
            } else if (c == ',') {
                if (auto error = closeField())
                    return error;
                m_lineHasField = true;
            } else if (c == ' ' || c == '\t') {
                m_pendingBlank = m_length > 0;
            } else {
                if (m_pendingBlank) { // a blank inside the field: keep one, it is refused
                    m_pendingBlank = false;
                    if (auto error = append(' '))
                        return error;
                }
                if (auto error = append(c))
                    return error;
                if (m_offset == 3 && m_length == 3 && isByteOrderMark()) {
                    m_length = 0;
                    m_utf8 = true;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<HistoryError> finish()
    {
        if (m_length > 0 || m_lineHasField) {
            if (auto error = closeField())
                return error;
        }
        if (m_column == 0)
            return std::nullopt;
        QStringList fields;
        const auto &row = m_table.cells[static_cast<std::size_t>(m_table.rowCount)];
        for (int column = 0; column < m_column; ++column)
            fields << QString::number(row[static_cast<std::size_t>(column)]);
        return HistoryError{HistoryErrorKind::EndsInsideRecord, m_lastFieldLine, fields.join(u','),
                            m_column};
    }

private:
    bool isByteOrderMark() const
    {
        return m_field[0] == '\xEF' && m_field[1] == '\xBB' && m_field[2] == '\xBF';
    }

    QString fieldText(bool truncated) const
    {
        // Keep a byte-order mark inside the file visible instead of dropping it silently.
        QStringDecoder decoder(m_utf8 ? QStringDecoder::Utf8 : QStringDecoder::System,
                               QStringDecoder::Flag::ConvertInitialBom);
        QString text =
            decoder.decode(QByteArrayView(m_field.data(), static_cast<qsizetype>(m_length)));
        return shownText(std::move(text), truncated);
    }

    std::optional<HistoryError> append(char c)
    {
        if (m_length == maxFieldBytes) {
            bool digits = true;
            for (std::size_t i = 0; i < m_length; ++i) {
                const char d = m_field[i];
                digits = digits && ((d >= '0' && d <= '9') || (i == 0 && (d == '+' || d == '-')));
            }
            digits = digits && c >= '0' && c <= '9';
            return HistoryError{digits ? HistoryErrorKind::OutOfRange
                                       : HistoryErrorKind::NotAnInteger,
                                m_line, fieldText(true), 0};
        }
        m_field[m_length++] = c;
        return std::nullopt;
    }

    std::optional<HistoryError> endLine()
    {
        if (m_length > 0 || m_lineHasField) {
            if (auto error = closeField())
                return error;
        }
        m_lineHasField = false;
        ++m_line;
        return std::nullopt;
    }

    std::optional<HistoryError> closeField()
    {
        m_pendingBlank = false;
        if (m_length == 0)
            return HistoryError{HistoryErrorKind::EmptyField, m_line, QString(), 0};
        qint16 value = 0;
        switch (parseField(m_field.data(), m_length, value)) {
        case FieldParse::NotAnInteger:
            return HistoryError{HistoryErrorKind::NotAnInteger, m_line, fieldText(false), 0};
        case FieldParse::OutOfRange:
            return HistoryError{HistoryErrorKind::OutOfRange, m_line, fieldText(false), 0};
        case FieldParse::Ok:
            break;
        }
        if (m_table.rowCount == HistoryTable::maxRows)
            return HistoryError{HistoryErrorKind::TooManyRecords, m_line, fieldText(false),
                                HistoryTable::maxRows};
        m_table
            .cells[static_cast<std::size_t>(m_table.rowCount)][static_cast<std::size_t>(m_column)] =
            value;
        m_length = 0;
        m_lastFieldLine = m_line;
        if (++m_column == HistoryTable::columns) {
            m_column = 0;
            ++m_table.rowCount;
        }
        return std::nullopt;
    }

    HistoryTable &m_table;
    std::array<char, maxFieldBytes> m_field{};
    std::size_t m_length = 0;
    qint64 m_offset = 0;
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
    std::array<char, chunkBytes> buffer{};
    qint64 total = 0;
    for (;;) {
        const qint64 wanted = std::min(chunkBytes, maxHistoryBytes + 1 - total);
        const qint64 got = device.read(buffer.data(), wanted);
        if (got < 0)
            return HistoryError{HistoryErrorKind::ReadFailed, 0, device.errorString(), 0};
        if (got == 0)
            break;
        total += got;
        if (auto error = reader.feed(buffer.data(), got))
            return error;
        if (total > maxHistoryBytes)
            return HistoryError{HistoryErrorKind::TooLarge, reader.line(), QString(),
                                static_cast<int>(maxHistoryBytes)};
    }
    return reader.finish();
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
    const int rows = std::clamp<int>(table.rowCount, 0, HistoryTable::maxRows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < drawnColumns; ++column) {
            const qint16 value =
                table.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const auto end = found.begin() + static_cast<std::ptrdiff_t>(count);
            if (std::find(found.begin(), end, value) != end)
                continue;
            found[count++] = value;
            if (count == found.size())
                return std::nullopt;
        }
    }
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
        return QStringLiteral("履歴ファイル「%1」が見つかりません。").arg(file);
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
