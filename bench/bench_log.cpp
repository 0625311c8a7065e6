// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Cost of one save's log line: building it, encoding it in code page 932 (as one text, and
// piece by piece as a save does), and appending it durably to a file, against a plain
// open, write, fsync and close of the same bytes.
// Prints the ratios after the table of Google Benchmark.

#include "appendfile.h"
#include "cp932.h"
#include "logline.h"
#include "summary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace pikodane;

namespace {

const std::array<QString, 6> boxes{QStringLiteral("5"),  QStringLiteral("12"),
                                   QStringLiteral("19"), QStringLiteral("23"),
                                   QStringLiteral("33"), QStringLiteral("41")};
const QString note = QStringLiteral("今週〜来週の予想　ロト６");
const QDateTime now(QDate(2026, 1, 5), QTime(9, 5, 3));

QString logDirectory()
{
    // In the working directory (scripts/bench runs it in the build folder): /tmp is often
    // in memory, where a sync costs nothing.
    static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-log-XXXXXX")));
    return dir.path();
}

void build(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(logLine(boxes, note, now));
}

void encode(benchmark::State &state)
{
    const QString line = logLine(boxes, note, now);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeCp932(line));
}

void buildAndEncode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeCp932(logLine(boxes, note, now)));
}

// What a save runs: each piece of the line encoded on its own, the typed texts checked.
void encodeAsSaved(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeLogLine(boxes, note, now));
}

void append(benchmark::State &state)
{
    const QByteArray bytes = encodeCp932(logLine(boxes, note, now)).bytes;
    const QString path = logDirectory() + QStringLiteral("/append.txt");
    for (auto _ : state) {
        if (appendToFile(path, bytes)) {
            state.SkipWithError("append failed");
            return;
        }
    }
}

// The same bytes with POSIX calls and no checks: the floor for a durable append.
void plainAppend(benchmark::State &state)
{
    const QByteArray bytes = encodeCp932(logLine(boxes, note, now)).bytes;
    const QByteArray path = QFile::encodeName(logDirectory() + QStringLiteral("/plain.txt"));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) < 0 ||
            ::fsync(fd) < 0) {
            state.SkipWithError("plain append failed");
            return;
        }
        ::close(fd);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("log_line/build", build)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_line/encode", encode)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_line/build_and_encode", buildAndEncode)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_line/encode_as_saved", encodeAsSaved)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_line/append", append)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("log_line/plain_append", plainAppend)
        ->Unit(benchmark::kMicrosecond);

    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSummary\n");
    bench::printRatio(reporter, "build + encode vs durable append of the line",
                      "log_line/build_and_encode", "log_line/append");
    bench::printRatio(reporter, "a save's encoding vs durable append of the line",
                      "log_line/encode_as_saved", "log_line/append");
    bench::printRatio(reporter, "appendToFile vs plain open, write, fsync, close",
                      "log_line/append", "log_line/plain_append");
    return 0;
}
