// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Cost of a draw against the plain reading of the same history file, of a draw from a
// history dominated by one number, and of refusing a 100 MB file; prints the ratios and
// the peak memory around the refusals after the table of Google Benchmark.

#include "drawcommand.h"
#include "fakes.h"
#include "historyfixtures.h"
#include "historyload.h"
#include "random.h"
#include "summary.h"
#include "testfiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

using namespace pikodane;
using pikodane::test::FakeBoxes;

namespace {

// Memory figures of this process in kB from /proc, where the system has it; -1 elsewhere.
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(256); !line.isEmpty(); line = status.readLine(256)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

struct Paths
{
    QString plain, skewed, digitsAndCommas, oneNumber;
};

struct Peak
{
    long before = -1, after = -1;
};
std::map<std::string, Peak> peaks;

void openReadClose(benchmark::State &state, const QString &path)
{
    std::array<char, 4096> buffer{};
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open");
            return;
        }
        qint64 total = 0;
        for (qint64 got; (got = file.read(buffer.data(), qint64{buffer.size()})) > 0;)
            total += got;
        file.close();
        benchmark::DoNotOptimize(total);
    }
}

void load(benchmark::State &state, const QString &path)
{
    HistoryTable table;
    for (auto _ : state) {
        auto error = loadHistoryFile(path, table);
        benchmark::DoNotOptimize(error);
    }
}

// The reading alone, from memory.
void parse(benchmark::State &state, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open");
        return;
    }
    const QByteArray contents = file.readAll();
    HistoryTable table;
    for (auto _ : state) {
        auto error = parseHistory(contents, table);
        benchmark::DoNotOptimize(error);
    }
}

void loadAndDraw(benchmark::State &state, const QString &path)
{
    HistoryTable table;
    qint16 current = 0;
    FakeBoxes boxes;
    ClockSeededRandom generator;
    for (auto _ : state) {
        if (drawCommand(table, current, boxes, generator, path)) {
            state.SkipWithError("draw refused");
            return;
        }
    }
}

void refuse(benchmark::State &state, const QString &path, const std::string &name)
{
    HistoryTable table;
    qint16 current = 0;
    FakeBoxes boxes;
    ClockSeededRandom generator;
    const long before = statusKilobytes("VmHWM");
    for (auto _ : state) {
        if (!drawCommand(table, current, boxes, generator, path)) {
            state.SkipWithError("not refused");
            return;
        }
    }
    Peak &peak = peaks[name];
    if (peak.before < 0)
        peak.before = before;
    peak.after = statusKilobytes("VmHWM");
    state.counters["peak_rss_kB"] = static_cast<double>(peak.after);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const long startPeak = statusKilobytes("VmHWM");
    QTemporaryDir dir;
    const Paths paths{dir.filePath(QStringLiteral("plain.csv")),
                      dir.filePath(QStringLiteral("skewed.csv")),
                      dir.filePath(QStringLiteral("digits-and-commas.csv")),
                      dir.filePath(QStringLiteral("one-number.csv"))};
    constexpr qint64 hundredMegabytes = qint64{100} << 20;
    if (!dir.isValid() || !QFile::copy(test::exampleHistoryPath(), paths.plain) ||
        !test::writeFile(paths.skewed, fixtures::skewedHistory()) ||
        !fixtures::writeRepeated(paths.digitsAndCommas, "12,34,5,40,7,", hundredMegabytes) ||
        !fixtures::writeRepeated(paths.oneNumber, "1234567890", hundredMegabytes)) {
        std::fprintf(stderr, "cannot write the benchmark's files\n");
        return 1;
    }
    const long afterFilesPeak = statusKilobytes("VmHWM");

    const auto add = [](const char *name, void (*function)(benchmark::State &, const QString &),
                        const QString &path) {
        benchmark::RegisterBenchmark(name, function, path)->Unit(benchmark::kMicrosecond);
    };
    add("open_read_close/201_records", openReadClose, paths.plain);
    add("parse_from_memory/201_records", parse, paths.plain);
    add("load/201_records", load, paths.plain);
    add("load_and_draw/201_records", loadAndDraw, paths.plain);
    add("load_and_draw/skewed", loadAndDraw, paths.skewed);
    for (const auto &[name, path] :
         {std::pair{"refuse/100MB_digits_and_commas", paths.digitsAndCommas},
          std::pair{"refuse/100MB_one_number", paths.oneNumber}})
        benchmark::RegisterBenchmark(name, refuse, path, std::string(name))
            ->Unit(benchmark::kMicrosecond);

    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSummary\n");
    bench::printRatio(reporter, "load + draw vs open, read, close (201 records)",
                      "load_and_draw/201_records", "open_read_close/201_records", "goal <= 2.5x");
    bench::printRatio(reporter, "load + draw, 1000 of 1005 cells one number vs plain",
                      "load_and_draw/skewed", "load_and_draw/201_records", "goal < 10x");
    bench::printRatio(reporter, "refusing 100 MB of digits and commas vs 201-record load",
                      "refuse/100MB_digits_and_commas", "load/201_records",
                      "one bounded read, goal < 5x");
    bench::printRatio(reporter, "refusing 100 MB, one endless number vs 201-record load",
                      "refuse/100MB_one_number", "load/201_records", "one bounded read, goal < 5x");
    std::printf("peak RSS: %ld kB at start, %ld kB after writing the 100 MB files\n", startPeak,
                afterFilesPeak);
    for (const auto &[name, peak] : peaks)
        std::printf("peak RSS around %s: %ld kB before, %ld kB after (growth %ld kB)\n",
                    name.c_str(), peak.before, peak.after, peak.after - peak.before);
    return 0;
}
