#pragma once

#include "draw/historytable.h"

#include <QtGlobal>

#include <cstdint>
#include <random>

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
class ClockSeededRandom final : public UniformRandom
{
public:
    void reseed() override;
    [[nodiscard]] float next() override;

private:
    std::mt19937 m_engine;
    std::uint64_t m_reseeds = 0;
};

// One candidate: re-seeds `generator`, takes u1 for the column (columns 0 to 4 only)
// and then u2 for the row (0 to rowCount - 1), and returns that cell.
// `table.rowCount` must be at least 1.
[[nodiscard]] qint16 random(const HistoryTable &table, UniformRandom &generator);

} // namespace pikodane
