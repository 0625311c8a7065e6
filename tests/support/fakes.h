// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Stand-ins for the window's boxes and the clock-seeded generator, box texts and small
// histories, for the tests, the fuzz target and the benchmarks.

#include "historyload.h"
#include "historytable.h"
#include "numberboxes.h"
#include "random.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <functional>
#include <random>

namespace pikodane::test {

// Six boxes in memory. `shownAs` models a box that shows a written text differently
// (padded, say); `writes` lists the boxes written, in order.
class FakeBoxes final : public NumberBoxes
{
public:
    std::array<QString, count> texts;
    QList<int> writes;
    std::function<QString(const QString &)> shownAs;

    [[nodiscard]] QString number(int index) const override
    {
        return texts.at(static_cast<std::size_t>(index));
    }
    void setNumber(int index, const QString &text) override
    {
        texts.at(static_cast<std::size_t>(index)) = shownAs ? shownAs(text) : text;
        writes << index;
    }
    [[nodiscard]] QList<QString> list() const { return {texts.begin(), texts.end()}; }
};

// Six box texts from `texts`, empty where it has none.
inline std::array<QString, 6> sixBoxes(const QStringList &texts)
{
    std::array<QString, 6> boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = texts.value(static_cast<qsizetype>(i));
    return boxes;
}

// Hands out a fixed list of values, then 0.
class SequenceRandom final : public UniformRandom
{
public:
    explicit SequenceRandom(QList<float> values)
        : m_values(std::move(values))
    {
    }
    void reseed() override { ++reseeds; }
    [[nodiscard]] float next() override
    {
        return m_next < m_values.size() ? m_values[m_next++] : 0.0F;
    }
    [[nodiscard]] qsizetype used() const { return m_next; }
    int reseeds = 0;

private:
    QList<float> m_values;
    qsizetype m_next = 0;
};

// A reproducible generator: re-seeding does not restart it.
class SeededRandom final : public UniformRandom
{
public:
    explicit SeededRandom(unsigned seed)
        : m_engine(seed)
    {
    }
    void reseed() override {}
    [[nodiscard]] float next() override { return static_cast<float>(m_engine() >> 8) * 0x1p-24F; }

private:
    std::mt19937 m_engine;
};

// `count` records of six numbers, one line each with CR LF; record r is r*6+1 .. r*6+6
// taken modulo 43 plus 1, so every record is different from its neighbours.
inline QByteArray records(int count)
{
    QByteArray text;
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < HistoryTable::columns; ++c) {
            text += QByteArray::number((r * 6 + c) % 43 + 1);
            text += c + 1 < HistoryTable::columns ? "," : "\r\n";
        }
    }
    return text;
}

inline HistoryTable tableOf(const QList<QList<int>> &rows)
{
    HistoryTable table;
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            table.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                static_cast<qint16>(rows[r][c]);
    table.rowCount = static_cast<qint16>(rows.size());
    return table;
}

} // namespace pikodane::test

namespace pikodane {

// How QCOMPARE shows a load result.
inline char *toString(const std::optional<HistoryError> &error)
{
    if (!error)
        return qstrdup("no error");
    return QTest::toString(QStringLiteral("kind %1, line %2, text \"%3\", count %4")
                               .arg(QString::number(static_cast<int>(error->kind)),
                                    QString::number(error->line), error->text,
                                    QString::number(error->count)));
}

} // namespace pikodane
