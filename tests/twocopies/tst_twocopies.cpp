// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Saves made by other processes, on small tmpfs disks of the test's own.
// Two copies of the program save in a tight loop into one log, on a disk that this test
// keeps filling and emptying, so that saves fail at every point: before the first byte,
// and, where the room cannot be reserved first, after part of the line. The log is then
// checked line by line against what each copy reported: every save reported as done is in
// the log, whole, once; no save reported as failed left a byte; nothing else is there.
// A copy killed in the middle of a save on a nearly full disk leaves the log as it was,
// and one asked politely to end during a save finishes the save first (strace stops it
// at the chosen system call).
// Mounting needs a private mount namespace, which needs root: elsewhere the test skips.

#include "systemerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Why this process has no mount namespace of its own; empty when it has one.
QString noNamespace; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

constexpr int savesPerCopy = 6000;
constexpr int copies = 2;
constexpr long page = 4096;

struct Tally
{
    int saved = 0;      // reported as done
    int failed = 0;     // reported as failed, the log said to be unchanged
    int diskFull = 0;   // of those, for a full disk
    int notClean = 0;   // reported as failed without saying the log is unchanged
    int damaged = 0;    // lines in the log that are not one whole line of one save
    int lost = 0;       // saves reported as done that are not in the log
    int unexpected = 0; // lines of saves reported as failed, or of no save at all
};

// Fills the disk with `ballast` until a write fails for want of space.
bool fill(int ballast)
{
    static const QByteArray chunk(page, 'x');
    for (;;) {
        const ssize_t n = ::write(ballast, chunk.constData(), static_cast<size_t>(chunk.size()));
        if (n < 0)
            return errno == ENOSPC;
        if (n < chunk.size())
            continue; // the next write fails
    }
}

// Frees `pages` pages of the disk by cutting the ballast shorter.
void release(int ballast, long pages)
{
    const off_t size = ::lseek(ballast, 0, SEEK_END);
    static_cast<void>(::ftruncate(ballast, std::max<off_t>(0, size - pages * page)));
}

} // namespace

class TwoCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    void savesNeverMixOnAFillingDisk();
    void endedSaveLeavesNoPartialLine_data();
    void endedSaveLeavesNoPartialLine();
};

void TwoCopiesTest::savesNeverMixOnAFillingDisk()
{
    if (!noNamespace.isEmpty())
        QSKIP(qPrintable(noNamespace));
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString disk = base.filePath(u"disk"_s);
    QVERIFY(QDir(base.path()).mkdir(u"disk"_s));
    const QByteArray diskName = QFile::encodeName(disk);
    if (::mount("pikodane-test", diskName.constData(), "tmpfs", 0, "size=4m") != 0)
        QSKIP(qPrintable(u"cannot mount a tmpfs: "_s + pikodane::systemErrorName(errno)));
    const auto unmount = qScopeGuard([&diskName] { ::umount2(diskName.constData(), MNT_DETACH); });

    const int ballast = ::open(QFile::encodeName(disk + u"/ballast"_s).constData(),
                               O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(ballast >= 0);
    const auto closeBallast = qScopeGuard([ballast] { ::close(ballast); });
    QVERIFY(fill(ballast));

    std::array<QProcess, copies> processes;
    for (int c = 0; c < copies; ++c) {
        QProcess &p = processes.at(static_cast<std::size_t>(c));
        p.setWorkingDirectory(disk);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(SAVECOPY), {QString::number(c + 1), QString::number(savesPerCopy),
                                           base.filePath(u"report%1"_s.arg(c + 1))});
        QVERIFY(p.waitForStarted());
    }

    // Keep the disk full but for a page now and then, less room than the copies ask for,
    // and fill it up again every few dozen milliseconds; the copies take the room as it
    // comes, and the saves in between fail. A line is about 280 bytes, so one save in
    // fifteen meets the end of a page, where a save that could not reserve its room first
    // would write part of its line before it fails.
    std::mt19937 random(20260105);
    std::uniform_int_distribution<long> pages(0, 1);
    int fills = 1;
    const auto running = [&processes] {
        bool any = false;
        for (QProcess &p : processes)
            any = !p.waitForFinished(0) && p.state() != QProcess::NotRunning ? true : any;
        return any;
    };
    while (running()) {
        for (int step = 0; step < 20; ++step) {
            release(ballast, pages(random));
            processes.front().waitForFinished(2);
        }
        if (fill(ballast))
            ++fills;
    }
    for (QProcess &p : processes) {
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // What each copy reported, by copy and save.
    Tally tally;
    QHash<QString, bool> reported; // "<copy> <save>" -> done
    for (int c = 1; c <= copies; ++c) {
        QFile report(base.filePath(u"report%1"_s.arg(c)));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(report.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), savesPerCopy);
        for (const QString &line : lines) {
            const QString key = line.section(u' ', 0, 1);
            const bool done = line.section(u' ', 2, 2) == u"ok"_s;
            reported.insert(key, done);
            if (done) {
                ++tally.saved;
            } else if (line.contains(u"ログファイルは変更されていません。"_s) ||
                       !(line.contains(u"書きかけの行を取り消せなかった"_s) ||
                         line.contains(u"削除できずに残っています"_s))) {
                // Clean: the log as it was, or, where there was none yet, none left.
                ++tally.failed;
                if (line.contains(u"ディスクの空き容量が足りないため"_s))
                    ++tally.diskFull;
            } else {
                ++tally.notClean;
                qWarning("%s", qPrintable(line));
            }
        }
    }

    QFile log(disk + u"/seve.txt"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    static const QRegularExpression form(
        u"^日付：\\d{4}/\\d{2}/\\d{2}\\d{1,2}:\\d{2}:\\d{2}番号：(\\d),(\\d+),3,4,5,6,"
        u"(二つのコピーが同時に保存します){8}$"_s);
    QHash<QString, int> inLog;
    for (const QByteArray &line : lines) {
        QStringDecoder decoder("Shift_JIS");
        const QString text = decoder.decode(line.endsWith('\r') ? line.chopped(1) : line);
        const QRegularExpressionMatch match = form.match(text);
        if (!line.endsWith('\r') || line.count('\r') != 1 || decoder.hasError() ||
            !match.hasMatch()) {
            ++tally.damaged;
            qWarning("damaged line: %s", line.toHex().constData());
            continue;
        }
        const QString key = match.captured(1) + u' ' + match.captured(2);
        if (++inLog[key] > 1)
            ++tally.damaged;
        if (!reported.value(key, false))
            ++tally.unexpected;
    }
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        if (it.value() && !inLog.contains(it.key()))
            ++tally.lost;
    }

    qInfo("%d saves by %d copies while the disk filled %d times: %d done, %d failed (%d for a "
          "full disk); %d lines in the log: %d damaged, %d lost, %d unexpected, %d failures "
          "not clean",
          copies * savesPerCopy, copies, fills, tally.saved, tally.failed, tally.diskFull,
          static_cast<int>(lines.size()), tally.damaged, tally.lost, tally.unexpected,
          tally.notClean);
    QCOMPARE(tally.damaged, 0);
    QCOMPARE(tally.lost, 0);
    QCOMPARE(tally.unexpected, 0);
    QCOMPARE(tally.notClean, 0);
    QCOMPARE(static_cast<int>(lines.size()), tally.saved);
    // The disk must really have filled under the saves, and room must have come back.
    QVERIFY(tally.diskFull > 0);
    QVERIFY(tally.saved > 0);
}

// Mounts a tmpfs of `size` at `disk`; the error's name when it cannot.
QString mountDisk(const QString &disk, const char *size)
{
    if (!QDir().mkpath(disk))
        return u"cannot make "_s + disk;
    const QByteArray options = QByteArray("size=") + size;
    if (::mount("pikodane-test", QFile::encodeName(disk).constData(), "tmpfs", 0,
                options.constData()) != 0)
        return u"cannot mount a tmpfs: "_s + pikodane::systemErrorName(errno);
    return {};
}

void TwoCopiesTest::endedSaveLeavesNoPartialLine_data()
{
    QTest::addColumn<QString>("stopAt"); // strace's injection: the call, the signal, which one
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<bool>("lineWritten");

    // The old lines end 81 bytes before the end of their page, and no page is free, so the
    // first write of a 280-byte line would be short, and the second would fail.
    QTest::newRow("killed at its second write") << u"write:signal=KILL:when=2"_s << true << false;
    QTest::newRow("killed at its cut-back") << u"ftruncate:signal=KILL"_s << true << false;
    // A logout sends SIGTERM; the save it meets goes on to its end, then the copy ends.
    QTest::newRow("asked to end as it locks") << u"flock:signal=TERM"_s << false << true;
    QTest::newRow("hung up as it writes") << u"write:signal=HUP"_s << false << true;
}

void TwoCopiesTest::endedSaveLeavesNoPartialLine()
{
    QFETCH(QString, stopAt);
    QFETCH(bool, diskFull);
    QFETCH(bool, lineWritten);
    if (!noNamespace.isEmpty())
        QSKIP(qPrintable(noNamespace));
    const QString strace = QStandardPaths::findExecutable(u"strace"_s);
    if (strace.isEmpty())
        QSKIP("strace is not installed");

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString disk = base.filePath(u"disk"_s);
    if (const QString error = mountDisk(disk, "1m"); !error.isEmpty())
        QSKIP(qPrintable(error));
    const QByteArray diskName = QFile::encodeName(disk);
    const auto unmount = qScopeGuard([&diskName] { ::umount2(diskName.constData(), MNT_DETACH); });

    const QByteArray earlier = "\x93\xfa\x95t\x81\x46"                      // 日付：
                               "2025/12/2921:03:07\x94\xd4\x8d\x86\x81\x46" // 番号：
                               "1,2,3,4,5,6,\r\n"_ba;
    QByteArray before = earlier.repeated(int((page - 81) / earlier.size()));
    before += QByteArray(page - 81 - before.size() - 2, 'x') + "\r\n";
    {
        QFile log(disk + u"/seve.txt"_s);
        QVERIFY(log.open(QIODevice::WriteOnly));
        QCOMPARE(log.write(before), before.size());
    }
    const int ballast = ::open(QFile::encodeName(disk + u"/ballast"_s).constData(),
                               O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(ballast >= 0);
    const auto closeBallast = qScopeGuard([ballast] { ::close(ballast); });
    if (diskFull)
        QVERIFY(fill(ballast));

    const QString call = stopAt.section(u':', 0, 0);
    const QString report = base.filePath(u"report"_s);
    QProcess copy;
    copy.setWorkingDirectory(disk);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(strace,
               {u"-qq"_s, u"-f"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"trace="_s + call, u"-e"_s,
                u"inject="_s + stopAt, QStringLiteral(SAVECOPY), u"1"_s, u"1"_s, report});
    QVERIFY(copy.waitForFinished(30000));

    QFile log(disk + u"/seve.txt"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray after = log.readAll();
    if (!lineWritten) {
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after, before);
        return;
    }
    // The whole line, and the copy ended by the signal before it could write its report.
    QVERIFY(after.startsWith(before));
    const QByteArray line = after.mid(before.size());
    QStringDecoder decoder("Shift_JIS");
    static const QRegularExpression form(
        u"^日付：\\d{4}/\\d{2}/\\d{2}\\d{1,2}:\\d{2}:\\d{2}番号：1,0,3,4,5,6,"
        u"(二つのコピーが同時に保存します){8}\r\n$"_s);
    QVERIFY2(form.match(decoder.decode(line)).hasMatch(), line.toHex().constData());
    QCOMPARE(copy.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(report));
}

int main(int argc, char **argv)
{
    // Before any thread starts: a mount namespace of this process's own, whose mounts
    // nobody else sees and which goes away with it.
    if (::unshare(CLONE_NEWNS) != 0)
        noNamespace =
            u"no private mount namespace (needs root): "_s + pikodane::systemErrorName(errno);
    else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        noNamespace = u"cannot make the mounts private: "_s + pikodane::systemErrorName(errno);
    QCoreApplication app(argc, argv);
    TwoCopiesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twocopies.moc"
