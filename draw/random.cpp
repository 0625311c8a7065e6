#include "draw/random.h"

namespace pikodane {

void ClockSeededRandom::reseed() {}
float ClockSeededRandom::next() { return 0.0F; }
qint16 random(const HistoryTable &table, UniformRandom &) { return table.cells[0][0]; }

} // namespace pikodane
