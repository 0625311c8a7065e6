// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include "historytable.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <span>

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

// The program's generator: re-seeded from the system clock at every try, mixed with a
// counter so that two re-seedings within one clock tick never restart at the same state.
// The engine is a SplitMix64 sequence: seeding it is one multiplication and a few
// shifts, so a re-seed per try costs little more than the clock reading itself.
class ClockSeededRandom final : public UniformRandom
{
public:
    void reseed() override;
    [[nodiscard]] float next() override;

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_lastSeed = 0;
    std::uint64_t m_reseeds = 0;
};

// The index int(u * bound) for u from a generator, kept inside 0 .. bound - 1 whatever
// the value (a generator may return 1.0, and float products can round up to `bound`).
// `bound` must be at least 1.
[[nodiscard]] int scaledIndex(float u, int bound);

// One candidate: re-seeds `generator`, takes u1 for the column (columns 0 to 4 only)
// and then u2 for the row (0 to rowCount - 1), and returns that cell.
// `table.rowCount` must be at least 1; with no rows it returns 0.
[[nodiscard]] qint16 random(const HistoryTable &table, UniformRandom &generator);

// One candidate taken directly among the cells of columns 0 to 4 of the loaded rows whose
// value is not in `excluded`: re-seeds `generator`, takes one value u and picks the
// int(u * n)-th of those n cells. Every such cell is equally likely, exactly as the
// accepted candidate of repeated random() calls, but in bounded time. Returns nothing if
// every cell is excluded.
[[nodiscard]] std::optional<qint16>
randomOther(const HistoryTable &table, std::span<const qint16> excluded, UniformRandom &generator);

} // namespace pikodane
