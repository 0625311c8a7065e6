// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The draw: the cell a candidate comes from, the order and rejection of repeats, the
// read-back of the boxes, the refusals that leave the boxes alone, the generator and the
// weighting of the numbers.

#include "drawcommand.h"
#include "fakes.h"
#include "historyfixtures.h"
#include "historyload.h"
#include "random.h"

#include <QBuffer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>
#include <map>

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
    void clockSeededRandom();
    void boxZeroFollowsCellCounts_data();
    void boxZeroFollowsCellCounts();
    void directPickFollowsCellCounts();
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
    QTest::addColumn<int>("maxTries");

    QFile example(exampleHistoryPath());
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray real = example.readAll();

    QTest::newRow("real history") << real << triesBeforeDirectPick;
    QTest::newRow("real history, every repeat picked directly") << real << 1;
    QTest::newRow("one number in 1000 of 1005 cells")
        << fixtures::skewedHistory() << triesBeforeDirectPick;
    QTest::newRow("one number in 1000 of 1005 cells, only repeated tries")
        << fixtures::skewedHistory() << INT_MAX;
    QTest::newRow("six numbers, column 5 never drawn")
        << QByteArray("1,2,3,1,2,40\r\n4,5,6,4,5,41\r\n6,6,6,6,6,42\r\n") << triesBeforeDirectPick;
    QTest::newRow("a single record beside five repeated numbers")
        << QByteArray("1,1,1,1,1,1\r\n2,3,4,5,6,7\r\n") << triesBeforeDirectPick;
}

void TestDraw::drawnNumbers()
{
    QFETCH(QByteArray, history);
    QFETCH(int, maxTries);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"zenhonsuji.csv"_s);
    QVERIFY(writeFile(path, history));
    HistoryTable table;
    QCOMPARE(loadHistoryFile(path, table), std::nullopt);
    QCOMPARE(checkDrawable(table), std::nullopt);
    const auto drawable = cellCounts(table);

    int unsorted = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        FakeBoxes boxes;
        SeededRandom generator(seed);
        qint16 current = 0;
        drawNumbers(table, current, boxes, generator, maxTries);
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

void TestDraw::directPickFollowsCellCounts()
{
    QBuffer buffer;
    buffer.setData(weighted);
    buffer.open(QIODevice::ReadOnly);
    HistoryTable table;
    QCOMPARE(loadHistory(buffer, table), std::nullopt);

    const std::array<qint16, 2> excluded{1, 5};
    SeededRandom generator(99);
    std::map<int, int> observed;
    for (int pick = 0; pick < 20000; ++pick) {
        const auto number = randomOther(table, excluded, generator);
        QVERIFY(number);
        ++observed[*number];
    }
    compareWithCounts(observed, cellCounts(table, {1, 5}));

    const std::array<qint16, 6> everything{1, 2, 3, 4, 5, 6};
    QCOMPARE(randomOther(table, everything, generator), std::nullopt);
}

QTEST_APPLESS_MAIN(TestDraw)
#include "tst_draw.moc"
