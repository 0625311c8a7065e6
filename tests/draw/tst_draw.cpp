// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The draw: the cell a candidate comes from, the order and rejection of repeats, the
// read-back of the boxes, the refusals that leave the boxes alone, the generator and the
// weighting of the numbers.

#include "drawcommand.h"
#include "fakes.h"
#include "historyfixtures.h"
#include "historyload.h"
#include "historymessages.h"
#include "random.h"
#include "readfile.h"
#include "systemcodes.h"
#include "testfaults.h"
#include "testfiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace pikodane;
using namespace pikodane::test;
using namespace Qt::StringLiterals;

namespace {

// Three rows; the cell at column c of row r is (c + 1) * 10 + r.
HistoryTable threeRows()
{
    return tableOf({{10, 20, 30, 40, 50, 60}, {11, 21, 31, 41, 51, 61}, {12, 22, 32, 42, 52, 62}});
}

// Columns 0 to 4 hold 1 seven times, 2 four times, 3 three times, 4, 5 and 6 twice;
// column 5 holds only 9.
const QByteArray weighted = "1,1,1,1,2,9\r\n1,1,2,2,3,9\r\n1,2,3,4,5,9\r\n3,4,5,6,6,9\r\n";

std::map<int, int> cellCounts(const HistoryTable &table, const QList<int> &excluded = {})
{
    std::map<int, int> counts;
    for (int r = 0; r < table.rowCount; ++r)
        for (int c = 0; c < 5; ++c)
            if (!excluded.contains(table.cells[std::size_t(r)][std::size_t(c)]))
                ++counts[table.cells[std::size_t(r)][std::size_t(c)]];
    return counts;
}

// Chi-square of `observed` against `counts` scaled to the same total, and the bound it
// stays under except with a chance of about 1e-9 (Wilson-Hilferty, z = 6).
void compareWithCounts(const std::map<int, int> &observed, const std::map<int, int> &counts)
{
    double cells = 0;
    double draws = 0;
    for (const auto &[number, count] : counts)
        cells += count;
    for (const auto &[number, count] : observed) {
        QVERIFY2(counts.contains(number), qPrintable(QStringLiteral("drew %1").arg(number)));
        draws += count;
    }
    double chiSquare = 0;
    for (const auto &[number, count] : counts) {
        const double expected = draws * count / cells;
        const auto found = observed.find(number);
        const double seen = found == observed.end() ? 0.0 : found->second;
        chiSquare += (seen - expected) * (seen - expected) / expected;
    }
    const double df = static_cast<double>(counts.size()) - 1;
    const double bound = df * std::pow(1 - 2 / (9 * df) + 6 * std::sqrt(2 / (9 * df)), 3);
    QVERIFY2(chiSquare < bound,
             qPrintable(QStringLiteral("chi-square %1, bound %2").arg(chiSquare).arg(bound)));
}

// A clock that the test drives: simulated time in nanoseconds moves on by `perReading` at
// each reading, and the clock shows it rounded down to its tick (none: it never moves),
// counted in units of `unit` nanoseconds, as system clocks count in 1 ns, 100 ns or 1 us.
struct SimulatedClock
{
    std::uint64_t tick = 0; // 0: frozen
    std::uint64_t unit = 1;
    std::uint64_t perReading = 0;
    std::uint64_t now = std::uint64_t{1'767'225'600} * 1'000'000'000; // 2026-01-01, in ns

    std::uint64_t read()
    {
        const std::uint64_t shown = tick == 0 ? 0 : now - now % tick;
        now += perReading;
        return shown / unit;
    }
};

// Upper tail of the chi-square law with 5 degrees of freedom.
double chiSquareTail5(double x)
{
    const double pi = 3.14159265358979323846;
    return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / pi) * std::exp(-x / 2) * (1 + x / 3);
}

// The exact law of boxes 0 .. lastBox of a draw from `weights` (a value's count of cells in
// columns 0 to 4): box 0 takes a value with chance count / cells, each later box takes one
// of the values not shown yet with chance count / (the cells of those values). Returns,
// for each box, each value's chance.
std::vector<std::map<int, double>> exactLaw(const std::map<int, int> &weights, int lastBox)
{
    std::vector<std::map<int, double>> law(static_cast<std::size_t>(lastBox + 1));
    std::vector<int> shown;
    const std::function<void(double, int)> extend = [&](double chance, int left) {
        const auto box = shown.size();
        if (box == law.size())
            return;
        for (const auto &[value, count] : weights) {
            if (std::find(shown.begin(), shown.end(), value) != shown.end())
                continue;
            const double taken = chance * count / left;
            law[box][value] += taken;
            shown.push_back(value);
            extend(taken, left - count);
            shown.pop_back();
        }
    };
    int cells = 0;
    for (const auto &[value, count] : weights)
        cells += count;
    extend(1.0, cells);
    return law;
}

} // namespace

class TestDraw : public QObject
{
    Q_OBJECT

private slots:
    void randomCell_data();
    void randomCell();
    void fixedDraws_data();
    void fixedDraws();
    void boxesReadBack_data();
    void boxesReadBack();
    void typedNumbersIgnored();
    void drawnNumbers_data();
    void drawnNumbers();
    void reloadBetweenDraws();
    void refusalLeavesBoxes_data();
    void refusalLeavesBoxes();
    void readFailureLeavesBoxes_data();
    void readFailureLeavesBoxes();
    void clockSeededRandom();
    void triesNeverOverlap_data();
    void triesNeverOverlap();
    void drawFollowsExactLaw_data();
    void drawFollowsExactLaw();
    void boxZeroFollowsCellCounts_data();
    void boxZeroFollowsCellCounts();
};

void TestDraw::randomCell_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<float>("u1");
    QTest::addColumn<float>("u2");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    const float belowOne = std::nextafter(1.0F, 0.0F);
    QTest::newRow("zero") << 201 << 0.0F << 0.0F << 0 << 0;
    QTest::newRow("middle") << 201 << 0.5F << 0.5F << 2 << 100;
    QTest::newRow("column drawn first") << 201 << 0.99F << 0.01F << 4 << 2;
    QTest::newRow("largest value below one") << 201 << belowOne << belowOne << 4 << 200;
    QTest::newRow("one from a faulty generator") << 201 << 1.0F << 1.0F << 4 << 200;
    QTest::newRow("negative from a faulty generator") << 201 << -0.5F << -0.5F << 0 << 0;
    QTest::newRow("one row") << 1 << 0.3F << belowOne << 1 << 0;
    QTest::newRow("two rows") << 2 << 0.3F << 0.5F << 1 << 1;
}

void TestDraw::randomCell()
{
    QFETCH(int, rows);
    QFETCH(float, u1);
    QFETCH(float, u2);
    QFETCH(int, column);
    QFETCH(int, row);

    HistoryTable table;
    for (int r = 0; r < HistoryTable::maxRows; ++r)
        for (int c = 0; c < HistoryTable::columns; ++c)
            table.cells[std::size_t(r)][std::size_t(c)] = static_cast<qint16>(r * 10 + c);
    table.rowCount = static_cast<qint16>(rows);
    SequenceRandom generator({u1, u2});
    QCOMPARE(random(table, generator), row * 10 + column);
    QCOMPARE(generator.reseeds, 1);
    QCOMPARE(generator.used(), 2);
}

void TestDraw::fixedDraws_data()
{
    QTest::addColumn<QList<float>>("values"); // u1, u2 of each candidate
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("candidates");

    // Column c from u1 = (c + 0.5) / 5, row r from u2 = (r + 0.5) / 3.
    const float c0 = 0.1F;
    const float c1 = 0.3F;
    const float c2 = 0.5F;
    const float c3 = 0.7F;
    const float c4 = 0.9F;
    const float r0 = 0.1667F;
    const float r1 = 0.5F;
    const float r2 = 0.8333F;
    QTest::newRow("kept in draw order, not sorted")
        << QList<float>{c4, r0, c0, r2, c2, r1, c0, r0, c3, r2, c1, r1}
        << QStringList{u"50"_s, u"12"_s, u"31"_s, u"10"_s, u"42"_s, u"21"_s} << 6;
    QTest::newRow("repeats of earlier boxes drawn again")
        << QList<float>{c4, r0, c4, r0, c0, r0, c0, r0, c4, r0,
                        c1, r0, c2, r0, c3, r0, c2, r0, c0, r1}
        << QStringList{u"50"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"11"_s} << 10;
    const float belowOne = std::nextafter(1.0F, 0.0F);
    QTest::newRow("ends of the range")
        << QList<float>{belowOne, belowOne, 1.0F,    1.0F, 0.0F,  0.0F, 0.2F,
                        0.0F,     0.4F,     0.6667F, 0.8F, 0.34F, c0,   r1}
        << QStringList{u"52"_s, u"10"_s, u"20"_s, u"32"_s, u"51"_s, u"11"_s} << 7;
}

void TestDraw::fixedDraws()
{
    QFETCH(QList<float>, values);
    QFETCH(QStringList, boxes);
    QFETCH(int, candidates);

    const HistoryTable table = threeRows();
    FakeBoxes shown;
    SequenceRandom generator(values);
    qint16 current = 0;
    drawNumbers(table, current, shown, generator);
    QCOMPARE(shown.list(), boxes);
    QCOMPARE(shown.writes, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(generator.reseeds, candidates); // re-seeded before every candidate
    QCOMPARE(generator.used(), values.size());
    QCOMPARE(QString::number(current), boxes.last());
}

void TestDraw::boxesReadBack_data()
{
    QTest::addColumn<std::function<QString(const QString &)>>("shownAs");

    QTest::newRow("as written") << std::function<QString(const QString &)>();
    QTest::newRow("with leading zeros")
        << std::function<QString(const QString &)>([](const QString &t) { return u"00"_s + t; });
    QTest::newRow("with blanks") << std::function<QString(const QString &)>(
        [](const QString &t) { return u" "_s + t + u" "_s; });
}

void TestDraw::boxesReadBack()
{
    QFETCH(std::function<QString(const QString &)>, shownAs);

    // Candidates 50; 50 again, 10; 10, 50, 20; 30; 40; 30, 11: each repeat is found by
    // reading the boxes back as numbers, whatever their text looks like.
    SequenceRandom generator({0.9F, 0.1F, 0.9F, 0.1F, 0.1F, 0.1F, 0.1F, 0.1F, 0.9F, 0.1F,
                              0.3F, 0.1F, 0.5F, 0.1F, 0.7F, 0.1F, 0.5F, 0.1F, 0.1F, 0.5F});
    FakeBoxes boxes;
    boxes.shownAs = shownAs;
    qint16 current = 0;
    drawNumbers(threeRows(), current, boxes, generator);
    QStringList expected{u"50"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"11"_s};
    if (shownAs)
        std::transform(expected.begin(), expected.end(), expected.begin(), shownAs);
    QCOMPARE(boxes.list(), expected);
    QCOMPARE(generator.reseeds, 10);
}

void TestDraw::typedNumbersIgnored()
{
    // Exactly six numbers: a draw that compared with the typed boxes 1 to 5 could not end
    // the same way.
    const HistoryTable table = tableOf({{1, 1, 2, 2, 3, 9}, {4, 5, 6, 1, 2, 9}});
    for (unsigned seed = 1; seed <= 50; ++seed) {
        FakeBoxes fresh;
        SeededRandom first(seed);
        qint16 current = 0;
        drawNumbers(table, current, fresh, first);

        FakeBoxes typed;
        typed.texts = {u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s};
        SeededRandom second(seed);
        drawNumbers(table, current, typed, second);
        QCOMPARE(typed.list(), fresh.list());
    }
}

void TestDraw::drawnNumbers_data()
{
    QTest::addColumn<QByteArray>("history");

    QFile example(exampleHistoryPath());
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray real = example.readAll();

    QTest::newRow("real history") << real;
    QTest::newRow("one number in 1000 of 1005 cells") << fixtures::skewedHistory();
    QTest::newRow("six numbers, column 5 never drawn")
        << QByteArray("1,2,3,1,2,40\r\n4,5,6,4,5,41\r\n6,6,6,6,6,42\r\n");
    QTest::newRow("a single record beside five repeated numbers")
        << QByteArray("1,1,1,1,1,1\r\n2,3,4,5,6,7\r\n");
}

void TestDraw::drawnNumbers()
{
    QFETCH(QByteArray, history);

    HistoryTable table;
    QCOMPARE(loadHistoryBytes(history, table), std::nullopt);
    QCOMPARE(checkDrawable(table), std::nullopt);
    const auto drawable = cellCounts(table);

    int unsorted = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        FakeBoxes boxes;
        SeededRandom generator(seed);
        qint16 current = 0;
        drawNumbers(table, current, boxes, generator);
        QSet<int> seen;
        QList<int> drawn;
        for (const QString &text : boxes.list()) {
            bool ok = false;
            const int number = text.toInt(&ok);
            QVERIFY2(ok, qPrintable(text));
            QVERIFY2(drawable.contains(number), qPrintable(text)); // columns 0 to 4 only
            QVERIFY2(!seen.contains(number), qPrintable(boxes.list().join(u',')));
            seen << number;
            drawn << number;
        }
        QCOMPARE(current, drawn.last());
        unsorted += std::is_sorted(drawn.begin(), drawn.end()) ? 0 : 1;
    }
    QVERIFY(unsorted > 0);
}

void TestDraw::reloadBetweenDraws()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zenhonsuji.csv"_s);
    HistoryTable table;
    qint16 current = 0;
    SeededRandom generator(7);

    // One record: refused; a record added afterwards is seen by the next draw.
    QVERIFY(writeFile(path, "1,2,3,4,5,6\r\n"));
    FakeBoxes boxes;
    QVERIFY(drawCommand(table, current, boxes, generator, path));
    QVERIFY(writeFile(path, "1,2,3,4,5,6\r\n7,7,7,7,7,7\r\n"));
    QCOMPARE(drawCommand(table, current, boxes, generator, path), std::nullopt);
    QVERIFY(boxes.list().contains(u"7"_s));

    // A long history, then a shorter one: the rows past the new count are never drawn.
    QVERIFY(writeFile(path, records(201)));
    QCOMPARE(drawCommand(table, current, boxes, generator, path), std::nullopt);
    QVERIFY(writeFile(path, "40,41,42,43,1,99\r\n43,42,41,40,2,99\r\n"));
    const QStringList allowed{u"40"_s, u"41"_s, u"42"_s, u"43"_s, u"1"_s, u"2"_s};
    for (int draw = 0; draw < 50; ++draw) {
        QCOMPARE(drawCommand(table, current, boxes, generator, path), std::nullopt);
        QCOMPARE(table.rowCount, 2);
        for (const QString &text : boxes.list())
            QVERIFY2(allowed.contains(text), qPrintable(text));
    }
}

void TestDraw::refusalLeavesBoxes_data()
{
    QTest::addColumn<QByteArray>("history"); // null: no file
    QTest::addColumn<HistoryErrorKind>("kind");

    using K = HistoryErrorKind;
    QTest::newRow("missing file") << QByteArray() << K::Missing;
    QTest::newRow("not an integer")
        << QByteArray("1,2,3,4,5,6\r\n7,8,x,10,11,12\r\n") << K::NotAnInteger;
    QTest::newRow("out of range") << QByteArray("1,2,3,4,5,70000\r\n") << K::OutOfRange;
    QTest::newRow("ends inside a record") << records(3) + "1,2" << K::EndsInsideRecord;
    QTest::newRow("202 records") << records(202) << K::TooManyRecords;
    QTest::newRow("empty file") << QByteArray("") << K::TooFewNumbers;
    QTest::newRow("one record") << QByteArray("1,2,3,4,5,6\r\n") << K::TooFewNumbers;
    QTest::newRow("five numbers in many records") << records(1).repeated(150) << K::TooFewNumbers;
}

void TestDraw::refusalLeavesBoxes()
{
    QFETCH(QByteArray, history);
    QFETCH(HistoryErrorKind, kind);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"data/zenhonsuji.csv"_s);
    if (!history.isNull())
        QVERIFY(writeFile(path, history));

    HistoryTable table;
    FakeBoxes boxes;
    boxes.texts = {u"8"_s, u"9"_s, u""_s, u"abc"_s, u"12"_s, u"13"_s};
    const auto before = boxes.list();
    qint16 current = 5;
    SeededRandom generator(1);
    const auto message = drawCommand(table, current, boxes, generator, path);
    QVERIFY(message);
    QCOMPARE(boxes.list(), before);
    QVERIFY(boxes.writes.isEmpty());
    QCOMPARE(current, 5);
    QVERIFY(table.rowCount >= 0 && table.rowCount <= HistoryTable::maxRows);

    HistoryTable again;
    auto error = loadHistoryFile(path, again);
    if (!error)
        error = checkDrawable(again);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
    QCOMPARE(*message, historyErrorMessage(*error, path));
}

void TestDraw::readFailureLeavesBoxes_data()
{
    QTest::addColumn<qint64>("bytesBeforeFailure");

    QTest::newRow("before the first byte") << qint64{0};
    QTest::newRow("after 100 records") << qint64{records(100).size()};
}

void TestDraw::readFailureLeavesBoxes()
{
    QFETCH(qint64, bytesBeforeFailure);

    // A good draw first, so that the table holds rows and the boxes numbers; then the
    // disk fails while the next click reads the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zenhonsuji.csv"_s);
    QVERIFY(writeFile(path, records(201)));
    HistoryTable table;
    FakeBoxes boxes;
    qint16 current = 0;
    SeededRandom generator(1);
    QCOMPARE(drawCommand(table, current, boxes, generator, path), std::nullopt);
    const auto before = boxes.list();
    const qint16 currentBefore = current;
    boxes.writes.clear();

    std::optional<QString> message;
    {
        const ScopedReadFault fault({bytesBeforeFailure});
        message = drawCommand(table, current, boxes, generator, path);
    }
    HistoryError expected{HistoryErrorKind::ReadFailed, 0, {}, 0};
    expected.problem = ReadProblem::ReadError;
    expected.systemError = codes::readFault;
    QCOMPARE(message, std::optional(historyErrorMessage(expected, path)));
    QCOMPARE(table.rowCount, 0);
    QCOMPARE(boxes.list(), before);
    QVERIFY(boxes.writes.isEmpty());
    QCOMPARE(current, currentBefore);
}

void TestDraw::clockSeededRandom()
{
    // Back-to-back re-seedings mostly fall within one clock tick: each must still start
    // a new pair of values.
    ClockSeededRandom generator;
    QSet<float> firsts;
    float last1 = -1;
    float last2 = -1;
    for (int i = 0; i < 10000; ++i) {
        generator.reseed();
        const float u1 = generator.next();
        const float u2 = generator.next();
        QVERIFY(u1 >= 0.0F && u1 < 1.0F);
        QVERIFY(u2 >= 0.0F && u2 < 1.0F);
        QVERIFY(u1 != last1 || u2 != last2);
        last1 = u1;
        last2 = u2;
        firsts << u1;
    }
    QVERIFY2(firsts.size() > 9900, qPrintable(QString::number(firsts.size())));
}

void TestDraw::triesNeverOverlap_data()
{
    QTest::addColumn<std::uint64_t>("tick");
    QTest::addColumn<std::uint64_t>("unit");

    // A try (one clock reading and two values) takes about 25 ns.
    QTest::newRow("frozen clock") << std::uint64_t{0} << std::uint64_t{1};
    QTest::newRow("100 ns ticks, counted in 100 ns") << std::uint64_t{100} << std::uint64_t{100};
    QTest::newRow("1 us ticks, counted in us") << std::uint64_t{1000} << std::uint64_t{1000};
    QTest::newRow("15.625 ms ticks, counted in 100 ns")
        << std::uint64_t{15'625'000} << std::uint64_t{100};
    QTest::newRow("15.625 ms ticks, counted in ns")
        << std::uint64_t{15'625'000} << std::uint64_t{1};
}

void TestDraw::triesNeverOverlap()
{
    QFETCH(std::uint64_t, tick);
    QFETCH(std::uint64_t, unit);

    // No two tries may read the same place of the generator's sequence: then no 64-bit
    // output ever comes twice, which chance alone would not do in a lifetime. Every fifth
    // try takes one value only, so that a try that stops early is covered too.
    auto clock = std::make_shared<SimulatedClock>(SimulatedClock{tick, unit, 25});
    ClockSeededRandom generator([clock] { return clock->read(); });
    std::unordered_map<std::uint64_t, int> firstTry;
    for (int attempt = 0; attempt < 200000; ++attempt) {
        generator.reseed();
        for (int value = 0; value < (attempt % 5 == 4 ? 1 : 2); ++value) {
            const auto [at, fresh] = firstTry.try_emplace(generator.nextBits(), attempt);
            QVERIFY2(fresh, qPrintable(QStringLiteral("try %1 reads an output of try %2")
                                           .arg(attempt)
                                           .arg(at->second)));
        }
    }
}

void TestDraw::drawFollowsExactLaw_data()
{
    QTest::addColumn<std::uint64_t>("tick");
    QTest::addColumn<std::uint64_t>("unit");

    // All the tries of one draw fall in one tick of a coarse clock; a click comes later.
    QTest::newRow("frozen clock") << std::uint64_t{0} << std::uint64_t{1};
    QTest::newRow("15.625 ms ticks") << std::uint64_t{15'625'000} << std::uint64_t{100};
    QTest::newRow("1 us ticks") << std::uint64_t{1000} << std::uint64_t{1000};
}

void TestDraw::drawFollowsExactLaw()
{
    QFETCH(std::uint64_t, tick);
    QFETCH(std::uint64_t, unit);

    // Value 1 fills 640 of the 1005 cells, 2 to 6 fill 73 each: which number box 0 took
    // changes the chances of every later box a lot, so a try that reuses a value of the
    // try before shows at once.
    QByteArray history;
    for (int k = 2; k <= 6; ++k)
        history += QByteArray("1,1,1,1,") + QByteArray::number(k) + ",90\r\n";
    history = history.repeated(32) + QByteArray("2,3,4,5,6,91\r\n").repeated(41);
    HistoryTable table;
    QCOMPARE(loadHistoryBytes(history, table), std::nullopt);
    QCOMPARE(table.rowCount, 201);
    constexpr int lastBox = 3;
    const auto law = exactLaw(cellCounts(table), lastBox);

    auto clock = std::make_shared<SimulatedClock>(SimulatedClock{tick, unit, 25});
    ClockSeededRandom generator([clock] { return clock->read(); });
    constexpr int draws = 20000;
    std::vector<std::map<int, int>> observed(lastBox + 1);
    for (int draw = 0; draw < draws; ++draw) {
        FakeBoxes boxes;
        qint16 current = 0;
        drawNumbers(table, current, boxes, generator);
        for (int box = 1; box <= lastBox; ++box)
            ++observed[std::size_t(box)][boxes.texts[std::size_t(box)].toInt()];
        clock->now += 2'000'000'000; // the next click, two seconds later
    }
    // Each box's six values against the exact law: a fair draw fails with a chance below
    // one in a million.
    QStringList failed;
    for (int box = 1; box <= lastBox; ++box) {
        QCOMPARE(law[std::size_t(box)].size(), std::size_t{6});
        double chiSquare = 0;
        for (const auto &[value, chance] : law[std::size_t(box)]) {
            const double expected = draws * chance;
            const double seen = observed[std::size_t(box)][value];
            chiSquare += (seen - expected) * (seen - expected) / expected;
        }
        const double p = chiSquareTail5(chiSquare);
        qInfo("box %d: chi-square %.1f over %d draws, p = %.3g", box, chiSquare, draws, p);
        if (!(p > 1e-6))
            failed << QStringLiteral("box %1: chi-square %2").arg(box).arg(chiSquare);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u"; ")));
}

void TestDraw::boxZeroFollowsCellCounts_data()
{
    QTest::addColumn<bool>("clock");
    QTest::newRow("seeded generator") << false;
    QTest::newRow("the program's clock-seeded generator") << true;
}

void TestDraw::boxZeroFollowsCellCounts()
{
    QFETCH(bool, clock);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"zenhonsuji.csv"_s);
    QVERIFY(writeFile(path, weighted));
    HistoryTable table;
    qint16 current = 0;
    SeededRandom seeded(2024);
    ClockSeededRandom clocked;
    UniformRandom &generator =
        clock ? static_cast<UniformRandom &>(clocked) : static_cast<UniformRandom &>(seeded);

    std::map<int, int> observed;
    for (int draw = 0; draw < 20000; ++draw) {
        FakeBoxes boxes;
        QCOMPARE(drawCommand(table, current, boxes, generator, path), std::nullopt);
        ++observed[boxes.texts[0].toInt()];
    }
    compareWithCounts(observed, cellCounts(table));
}

QTEST_APPLESS_MAIN(TestDraw)
#include "tst_draw.moc"
