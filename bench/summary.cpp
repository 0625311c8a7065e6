// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "summary.h"

#include <algorithm>
#include <cstdio>

namespace pikodane::bench {

namespace {

// Whether a run stopped early: Google Benchmark 1.8 replaced Run::error_occurred (Debian 12
// has 1.7) with Run::skipped (Debian 13 has 1.9); only the branch of the library at hand is
// compiled.
template<typename R> bool stoppedEarly(const R &run)
{
    if constexpr (requires { run.skipped; })
        return static_cast<bool>(run.skipped);
    else
        return run.error_occurred;
}

} // namespace

void SummaryReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Iteration && !stoppedEarly(run))
            m_times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
}

double SummaryReporter::median(const std::string &name) const
{
    const auto found = m_times.find(name);
    if (found == m_times.end() || found->second.empty())
        return -1.0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

void printRatio(const SummaryReporter &reporter, const char *what, const std::string &numerator,
                const std::string &denominator, const char *note)
{
    const double a = reporter.median(numerator);
    const double b = reporter.median(denominator);
    if (a < 0 || b <= 0) {
        std::printf("%-58s (not run)\n", what);
        return;
    }
    std::printf("%-58s %8.2f us / %8.2f us = %6.2fx", what, a, b, a / b);
    if (note != nullptr)
        std::printf("  (%s)", note);
    std::printf("\n");
}

} // namespace pikodane::bench
