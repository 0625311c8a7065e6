// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "random.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

namespace pikodane {

namespace {

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;

std::uint64_t mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

std::uint64_t systemClockTicks()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

ClockSeededRandom::ClockSeededRandom(ClockTicks clock)
    : m_clock(std::move(clock))
{
}

void ClockSeededRandom::reseed()
{
    // The next value is read at the clock reading + 1, or just after the last position.
    m_position = std::max(m_position, m_clock());
}

std::uint64_t ClockSeededRandom::nextBits()
{
    ++m_position;
    return mix(m_position * golden);
}

float ClockSeededRandom::next()
{
    return static_cast<float>(nextBits() >> 40) * 0x1p-24F;
}

int scaledIndex(float u, int bound)
{
    if (!(u > 0.0F)) // also catches NaN
        return 0;
    const float scaled = std::floor(u * static_cast<float>(bound));
    if (!(scaled < static_cast<float>(bound)))
        return bound - 1;
    return static_cast<int>(scaled);
}

qint16 random(const HistoryTable &table, UniformRandom &generator)
{
    generator.reseed();
    const float u1 = generator.next();
    const float u2 = generator.next();
    if (table.rowCount <= 0)
        return 0;
    const int column = scaledIndex(u1, HistoryTable::drawnColumns);
    const int row = scaledIndex(u2, std::min<int>(table.rowCount, HistoryTable::maxRows));
    return table.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

} // namespace pikodane
