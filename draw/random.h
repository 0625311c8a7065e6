// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "historytable.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace pikodane {

// A source of uniform single-precision values in [0, 1) that can be re-seeded from the
// clock before every try. Tests substitute a fixed sequence.
class UniformRandom
{
public:
    virtual ~UniformRandom() = default;
    virtual void reseed() = 0;
    [[nodiscard]] virtual float next() = 0;

protected:
    UniformRandom() = default;
    UniformRandom(const UniformRandom &) = default;
    UniformRandom &operator=(const UniformRandom &) = default;
};

// A clock reading in the clock's own ticks, whatever their length (1 ns, 100 ns, 1 us or
// 15.625 ms); readings may stand still for many calls, or even go back.
using ClockTicks = std::function<std::uint64_t()>;

// The system clock's reading, in its own ticks since its epoch.
[[nodiscard]] std::uint64_t systemClockTicks();

// The program's generator, re-seeded from `clock` at every try. Every value it gives is
// the output of one SplitMix64 sequence at a position of its own: re-seeding moves the
// position forward to the clock reading where the clock is ahead of it, and otherwise
// leaves it where the last try stopped; each value is read one position further on.
// Positions therefore only ever increase, so no try reads a place of the sequence that an
// earlier try read, whatever the clock does (stands still, ticks coarsely, goes back).
// The output at position n is mix(n * golden ratio): multiplying by an odd constant and
// mix() are both one-to-one on 64-bit numbers, so different positions give different
// 64-bit outputs as well. A clock in nanoseconds reaches the end of the positions
// (2^64) in the year 2554.
class ClockSeededRandom final : public UniformRandom
{
public:
    explicit ClockSeededRandom(ClockTicks clock = systemClockTicks);

    void reseed() override;
    // The top 24 bits of nextBits() scaled by 2^-24: in [0, 1), exact in a float.
    [[nodiscard]] float next() override;
    // The 64-bit output behind the next value, taking it as next() would.
    [[nodiscard]] std::uint64_t nextBits();

private:
    ClockTicks m_clock;
    std::uint64_t m_position = 0; // the last position read
};

// The index int(u * bound) for u from a generator, kept inside 0 .. bound - 1 whatever
// the value (a generator may return 1.0, and float products can round up to `bound`).
// `bound` must be at least 1.
[[nodiscard]] int scaledIndex(float u, int bound);

// One candidate: re-seeds `generator`, takes u1 for the column (columns 0 to 4 only)
// and then u2 for the row (0 to rowCount - 1), and returns that cell.
// `table.rowCount` must be at least 1; with no rows it returns 0.
[[nodiscard]] qint16 random(const HistoryTable &table, UniformRandom &generator);

} // namespace pikodane
