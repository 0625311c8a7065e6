// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Fuzz target: any bytes as the start of a history file, given to parseHistory, which is
// all that loadHistoryFile does with the bytes once it has read them in its one call. The
// parse must never crash, hang or grow without bound; whatever it says must hold together:
// the row count stays in the table, an error names a line, its message names the file, a
// result does not depend on what the table held before, and a drawable table gives six
// different numbers from its cells.

#include "drawcommand.h"
#include "fakes.h"
#include "historyload.h"
#include "historymessages.h"
#include "historytable.h"
#include "random.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

using namespace pikodane;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

// Values taken from the input's bytes in turn, including the largest float below 1.
class BytesRandom final : public UniformRandom
{
public:
    explicit BytesRandom(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    void reseed() override {}
    // The input's bytes first, then a generator of its own: a sequence that repeats could
    // keep a draw's tries from ever ending, which the clock-seeded generator never does.
    [[nodiscard]] float next() override
    {
        if (m_next < m_bytes.size()) {
            const auto b = static_cast<unsigned char>(m_bytes[m_next++]);
            return b == 255 ? 0x1.fffffeP-1F : static_cast<float>(b) / 255.0F;
        }
        return std::generate_canonical<float, 24>(m_rest);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_next = 0;
    std::mt19937 m_rest{20260105};
};

bool sameRows(const HistoryTable &a, const HistoryTable &b)
{
    if (a.rowCount != b.rowCount)
        return false;
    return std::equal(a.cells.begin(), a.cells.begin() + a.rowCount, b.cells.begin());
}

void checkError(const HistoryError &error)
{
    check(error.line >= 1, "an error of the reader names a line from 1 on");
    const bool fieldError =
        error.kind == HistoryErrorKind::EmptyField || error.kind == HistoryErrorKind::StrayComma ||
        error.kind == HistoryErrorKind::NotAnInteger ||
        error.kind == HistoryErrorKind::TabSeparated || error.kind == HistoryErrorKind::OutOfRange;
    check(!fieldError || error.count >= 1, "an error in a field names its column from 1 on");
    // A path with arg() markers and Japanese in it: the message must hold it unchanged.
    const QString path = QStringLiteral("/tmp/履歴 %1 %2/data/zenhonsuji.csv");
    const QString message = historyErrorMessage(error, path);
    check(!message.isEmpty(), "the message is not empty");
    check(message.contains(QDir::toNativeSeparators(path)), "the message names the file");
}

void checkDraw(const HistoryTable &table, QByteArrayView randomBytes)
{
    std::set<qint16> cells;
    for (int row = 0; row < table.rowCount; ++row)
        for (int column = 0; column < 5; ++column)
            cells.insert(
                table.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    const bool drawable = !checkDrawable(table).has_value();
    check(drawable == (cells.size() >= 6), "drawable exactly when six numbers are there");
    if (!drawable)
        return;

    test::FakeBoxes boxes;
    BytesRandom generator(randomBytes);
    qint16 current = 0;
    drawNumbers(table, current, boxes, generator);
    std::set<qint16> drawn;
    for (const QString &text : boxes.texts) {
        bool ok = false;
        const int value = text.toInt(&ok);
        check(ok && value >= -32768 && value <= 32767, "each box holds a 16-bit number");
        check(cells.contains(static_cast<qint16>(value)), "each number is from columns 0 to 4");
        drawn.insert(static_cast<qint16>(value));
    }
    check(drawn.size() == 6, "six different numbers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // loadHistoryFile reads at most one byte more than the limit.
    const QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char *>(data),
        static_cast<qsizetype>(std::min(size, static_cast<std::size_t>(maxHistoryBytes + 1))));

    // The window keeps one table between draws: reuse one, dirty from the last input.
    static HistoryTable table;
    const auto error = parseHistory(bytes, table);
    check(table.rowCount >= 0 && table.rowCount <= HistoryTable::maxRows,
          "the row count stays within the table");
    if (error)
        checkError(*error);

    // A table that held other values before gives the same result.
    HistoryTable fresh;
    fresh.cells.fill({qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}});
    const auto freshError = parseHistory(bytes, fresh);
    check(freshError == error, "the error does not depend on the table's earlier rows");
    check(sameRows(fresh, table), "the rows do not depend on the table's earlier rows");

    if (!error)
        checkDraw(table, bytes.right(64));
    return 0;
}
