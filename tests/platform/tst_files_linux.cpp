// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The platform layer's append and read where only a POSIX system can set the scene: a
// log that is a symbolic link to nothing, a log replaced while a save waits for its lock,
// a lease that another program holds, a log that may be written but not read, and files
// that the system makes up under /proc.

#include "appendfile.h"
#include "readfile.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace pikodane::test;
using namespace Qt::StringLiterals;
using pikodane::AppendFault;
using pikodane::AppendProblem;
using pikodane::AppendStep;
using pikodane::ReadProblem;

namespace {

// As much as the history's read asks for: an odd number of bytes.
constexpr qsizetype readSize = (qsizetype{1} << 20) + 1;

const QByteArray line = "日付：2026/01/059:05:03番号：5,12,19,23,33,41,\r\n"_ba;

// A descriptor closed at the end of the scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Q_DECLARE_METATYPE(std::optional<AppendFault>)

class FilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstSaveThroughALinkToNothing_data();
    void firstSaveThroughALinkToNothing();
    void waitingSaveFollowsAReplacedLog();
    void leaseMeansInUse_data();
    void leaseMeansInUse();
    void writeOnlyLogLacksReadPermission();
    void systemFileIsNamedSo_data();
    void systemFileIsNamedSo();

private:
    [[nodiscard]] QString path(const QString &name) const { return m_dir->filePath(name); }
    std::optional<QTemporaryDir> m_dir;
};

void FilesTest::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void FilesTest::cleanup()
{
    m_dir.reset();
}

void FilesTest::firstSaveThroughALinkToNothing_data()
{
    QTest::addColumn<std::optional<AppendFault>>("fault");

    QTest::newRow("saved") << std::optional<AppendFault>();
    QTest::newRow("disk full before the first byte")
        << std::optional(AppendFault{AppendStep::Write, 0, false});
    QTest::newRow("disk full halfway") << std::optional(AppendFault{AppendStep::Write, 3, false});
    QTest::newRow("sync fails") << std::optional(AppendFault{AppendStep::Sync, 0, false});
}

void FilesTest::firstSaveThroughALinkToNothing()
{
    QFETCH(std::optional<AppendFault>, fault);
    // seve.txt links to a file that is not there yet, in a folder of its own.
    QVERIFY(QDir(m_dir->path()).mkdir(u"logs"_s));
    const QString target = path(u"logs/pikodane.txt"_s);
    QVERIFY(QFile::link(u"logs/pikodane.txt"_s, path(u"seve.txt"_s)));

    std::optional<pikodane::AppendFailure> failure;
    {
        std::optional<pikodane::ScopedAppendFault> failing;
        if (fault)
            failing.emplace(*fault);
        failure = pikodane::appendToFile(path(u"seve.txt"_s), line);
    }
    QVERIFY(QFileInfo(path(u"seve.txt"_s)).isSymLink());
    if (!fault) {
        QVERIFY(!failure);
        QCOMPARE(readFile(target), line);
        return;
    }
    QVERIFY(failure);
    QVERIFY(failure->unchanged);
    QVERIFY(!failure->leftEmptyFile);
    // The failed first save took back the file it made.
    QVERIFY2(!QFile::exists(target), "the failed save left the file it created");
}

void FilesTest::waitingSaveFollowsAReplacedLog()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "old\r\n"_ba));
    // Another program holds the log locked for longer than a save waits, and meanwhile
    // puts a new log in its place, as an editor that saves by renaming does.
    const Descriptor old(::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC));
    QVERIFY(old.get() >= 0);
    QCOMPARE(::flock(old.get(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(writeFile(path(u"seve.new"_s), "new\r\n"_ba));
    const QByteArray from = QFile::encodeName(path(u"seve.new"_s));
    const QByteArray to = QFile::encodeName(log);
    std::thread replacer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::rename(from.constData(), to.constData());
    });
    const auto failure = pikodane::appendToFile(log, line);
    replacer.join();

    QVERIFY2(!failure, "the save kept waiting for the file that had been replaced");
    QCOMPARE(readFile(log), "new\r\n"_ba + line);
}

void FilesTest::leaseMeansInUse_data()
{
    QTest::addColumn<bool>("append");

    QTest::newRow("the log") << true;
    QTest::newRow("the history") << false;
}

void FilesTest::leaseMeansInUse()
{
    QFETCH(bool, append);
    const QString file = path(u"leased.txt"_s);
    QVERIFY(writeFile(file, "1,2,3,4,5,6\r\n"_ba));
    // A lease holder is told by SIGIO that someone wants the file; this test is the holder.
    const auto previous = std::signal(SIGIO, SIG_IGN);
    {
        // A read lease keeps writers out, a write lease everyone.
        const Descriptor holder(
            ::open(QFile::encodeName(file).constData(), (append ? O_RDONLY : O_RDWR) | O_CLOEXEC));
        QVERIFY(holder.get() >= 0);
        if (::fcntl(holder.get(), F_SETLEASE, append ? F_RDLCK : F_WRLCK) != 0)
            QSKIP("this file system takes no leases");
        if (append) {
            const auto failure = pikodane::appendToFile(file, line);
            QVERIFY(failure);
            QCOMPARE(failure->problem, AppendProblem::InUse);
        } else {
            QByteArray contents;
            const auto failure = pikodane::readFileStart(file, 100, contents);
            QVERIFY(failure);
            QCOMPARE(failure->problem, ReadProblem::InUse);
        }
        ::fcntl(holder.get(), F_SETLEASE, F_UNLCK);
    }
    std::signal(SIGIO, previous);
    QCOMPARE(readFile(file), "1,2,3,4,5,6\r\n"_ba);
}

void FilesTest::writeOnlyLogLacksReadPermission()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "old\r\n"_ba));
    QVERIFY(QFile::setPermissions(log, QFile::WriteOwner));
    std::optional<pikodane::AppendFailure> failure;
    {
        [[maybe_unused]] const WithoutFilePermissionOverride asAUser;
        failure = pikodane::appendToFile(log, line);
    }
    QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(failure);
    QCOMPARE(failure->problem, AppendProblem::NoReadPermission);
    QCOMPARE(readFile(log), "old\r\n"_ba);
}

void FilesTest::systemFileIsNamedSo_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("memory of a process (EIO)") << u"/proc/self/mem"_s;
    QTest::newRow("page map (EINVAL)") << u"/proc/self/pagemap"_s;
}

void FilesTest::systemFileIsNamedSo()
{
    QFETCH(QString, file);
    QByteArray contents;
    const auto failure = pikodane::readFileStart(file, readSize, contents);
    QVERIFY(failure);
    QCOMPARE(failure->problem, ReadProblem::SystemFile);
    QVERIFY(contents.isEmpty());
}

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files_linux.moc"
