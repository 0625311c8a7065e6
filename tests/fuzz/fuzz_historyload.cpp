// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Fuzz target: any bytes as a history file. The reader must never crash, hang or grow
// without bound; whatever it says must hold together: the row count stays in the table,
// an error names a line, its message names the file, a result does not depend on how the
// bytes arrive in chunks, and a drawable table gives six different numbers from its cells.

#include "drawcommand.h"
#include "fakes.h"
#include "historyload.h"
#include "historytable.h"
#include "random.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QIODevice>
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

// Hands out the bytes in reads of at most `step` bytes, as a pipe or a slow disk might.
class TrickleDevice final : public QIODevice
{
public:
    TrickleDevice(QByteArrayView data, qint64 step)
        : m_data(data)
        , m_step(step)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, m_step, m_data.size() - m_position});
        std::copy_n(m_data.data() + m_position, n, data);
        m_position += n;
        return n;
    }
    qint64 writeData(const char * /*data*/, qint64 /*maxSize*/) override { return -1; }

private:
    QByteArrayView m_data;
    qint64 m_step;
    qint64 m_position = 0;
};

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
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The window keeps one table between draws: reuse one, dirty from the last input.
    static HistoryTable table;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const auto error = loadHistory(buffer, table);
    check(table.rowCount >= 0 && table.rowCount <= HistoryTable::maxRows,
          "the row count stays within the table");
    if (error)
        checkError(*error);

    // The same bytes in small reads give the same result.
    const qint64 step = size == 0 ? 1 : 1 + data[0] % 7;
    HistoryTable trickled;
    trickled.cells.fill({qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}, qint16{-1}});
    TrickleDevice device(bytes, step);
    const auto trickledError = loadHistory(device, trickled);
    check(trickledError == error, "the error does not depend on the read size");
    check(sameRows(trickled, table), "the rows do not depend on the read size");

    if (!error)
        checkDraw(table, bytes.right(64));
    return 0;
}
