// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The summary that the benchmarks print after Google Benchmark's table: each benchmark's
// time as the median of its runs (one run, or one per --benchmark_repetitions), so that
// one slow run does not move a ratio, and ratios of two of them.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pikodane::bench {

// Shows the table as the console reporter does and keeps the real time per iteration of
// every run that did not fail, by benchmark name.
class SummaryReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // The median of the kept times of `name`, in the benchmark's own unit; -1 when none
    // ran.
    [[nodiscard]] double median(const std::string &name) const;

private:
    std::map<std::string, std::vector<double>> m_times;
};

// Prints one line: `what`, the median times of `numerator` and `denominator` (both in
// microseconds), their ratio and, where given, `note` (the goal, say).
void printRatio(const SummaryReporter &reporter, const char *what, const std::string &numerator,
                const std::string &denominator, const char *note = nullptr);

} // namespace pikodane::bench
