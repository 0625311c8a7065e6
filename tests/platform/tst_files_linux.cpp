// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The platform layer's append and read where only a POSIX system can set the scene: a
// log that is a symbolic link to nothing, a log replaced while a save waits for its lock,
// a lease that another program holds, a log that may be written but not read, and files
// that the system makes up under /proc; and the room on a nearly full disk that a refused
// save must give back.

#include "appendfile.h"
#include "readfile.h"
#include "testfaults.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Runs a system command; the output goes into the test's log when it fails.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ran = process.waitForFinished(60000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ran)
        qWarning().noquote() << program << arguments.join(u' ') << process.readAll();
    return ran;
}

// A small file system of its own, mounted on a folder while this lives.
class SmallDisk
{
public:
    // `type` is "tmpfs" or a file system that mkfs makes in an image file, mounted through
    // a loop device; `megabytes` its size.
    SmallDisk(const QString &type, int megabytes, const QString &image, const QString &folder)
        : m_folder(folder)
    {
        if (type == u"tmpfs"_s) {
            m_mounted = run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1m"_s.arg(megabytes),
                                         u"tmpfs"_s, folder});
            return;
        }
        QFile file(image);
        const bool made = file.open(QIODevice::WriteOnly) && file.resize(qint64{megabytes} << 20);
        file.close();
        const QString force = type.startsWith(u"ext"_s) ? u"-F"_s : u"-f"_s;
        m_mounted = made && run(u"mkfs."_s + type, {u"-q"_s, force, image}) &&
                    run(u"mount"_s, {u"-o"_s, u"loop"_s, image, folder});
    }
    ~SmallDisk()
    {
        if (m_mounted)
            static_cast<void>(run(u"umount"_s, {m_folder}));
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// The bytes free on the file system that holds `path`, for a program without root, once
// the file systems have settled what they hold (xfs and btrfs count some of it late).
qint64 freeBytes(const QString &path)
{
    ::sync();
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(path).constData(), &disk) != 0)
        return -1;
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

// The bytes the file at `path` holds on its disk, past its end included.
qint64 allocatedBytes(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_blocks) * 512;
}

// Fills the file system that holds `folder` up to about `leftFree` bytes, or until it is
// full where it counts its free space only roughly (btrfs).
bool fillUpTo(const QString &folder, qint64 leftFree)
{
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1 << 16, 'x');
    // The room that xfs takes ahead for a growing file goes back at each round, so that
    // the free space stays as it is from here on.
    for (int round = 0; round < 8 && freeBytes(folder) > 2 * leftFree; ++round) {
        while (freeBytes(folder) - block.size() > leftFree) {
            if (filler.write(block) != block.size())
                break;
        }
        if (::fsync(filler.handle()) != 0 || ::ftruncate(filler.handle(), filler.size()) != 0)
            return false;
    }
    return true;
}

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
    void refusedSaveGivesTheDiskBack_data();
    void refusedSaveGivesTheDiskBack();
    void unlockedAppendsStayWhole_data();
    void unlockedAppendsStayWhole();
    void longWorkingFolderIsNamed();
    void failedWriteGivesItsRoomBack();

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

void FilesTest::refusedSaveGivesTheDiskBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("megabytes"); // the smallest that mkfs makes, or about
    QTest::addColumn<bool>("reserves");
    QTest::addColumn<bool>("appendOnly"); // chattr +a: the log may grow, never be cut

    QTest::newRow("ext4") << u"ext4"_s << 32 << true << false;
    QTest::newRow("xfs") << u"xfs"_s << 300 << true << false;
    QTest::newRow("btrfs") << u"btrfs"_s << 128 << true << false;
    QTest::newRow("tmpfs") << u"tmpfs"_s << 8 << true << false;
    QTest::newRow("ext4, append-only log") << u"ext4"_s << 32 << true << true;
    QTest::newRow("xfs, append-only log") << u"xfs"_s << 300 << true << true;
    // Found full while writing, and cut back.
    QTest::newRow("ext3") << u"ext3"_s << 32 << false << false;
    QTest::newRow("ext2") << u"ext2"_s << 32 << false << false;
}

void FilesTest::refusedSaveGivesTheDiskBack()
{
    QFETCH(QString, type);
    QFETCH(int, megabytes);
    QFETCH(bool, reserves);
    QFETCH(bool, appendOnly);
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    if (type != u"tmpfs"_s &&
        QStandardPaths::findExecutable(u"mkfs."_s + type, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty())
        QSKIP(qPrintable(u"mkfs.%1 is not installed"_s.arg(type)));
    const QString folder = path(u"disk"_s);
    QVERIFY(QDir().mkpath(folder));
    const SmallDisk disk(type, megabytes, path(u"disk.img"_s), folder);
    if (!disk.mounted())
        QSKIP("this machine cannot mount a small file system (no loop device?)");

    const QString log = folder + u"/seve.txt"_s;
    QVERIFY(writeFile(log, "hello world"_ba));
    if (appendOnly && !run(u"chattr"_s, {u"+a"_s, log}))
        QSKIP("this file system takes no append-only attribute");
    // Some room left, and a save of a line longer than that: the reservation gets the
    // rest of the disk before it fails.
    QVERIFY(fillUpTo(folder, qint64{1} << 20));
    const qint64 freeBefore = freeBytes(folder);
    const qint64 heldBefore = allocatedBytes(log);
    const QByteArray longLine = QByteArray(qint64{4} << 20, '7') + "\r\n";

    const auto refused = pikodane::appendToFile(log, longLine);
    QVERIFY(refused);
    QCOMPARE(refused->problem, AppendProblem::DiskFull);
    QVERIFY(refused->unchanged);
    QCOMPARE(readFile(log), "hello world"_ba);
    QCOMPARE(allocatedBytes(log), heldBefore);
    QCOMPARE(freeBytes(folder), freeBefore);

    if (appendOnly)
        QVERIFY(run(u"chattr"_s, {u"-a"_s, log}));
    if (!reserves || appendOnly)
        return;
    // A save killed between its reservation and its write leaves the room it got. The next
    // save cannot tell it from another program's room and leaves it; its own line fits in it.
    const qint64 killedRoom = qint64{512} << 10;
    {
        const Descriptor killed(::open(QFile::encodeName(log).constData(), O_RDWR | O_CLOEXEC));
        QVERIFY(killed.get() >= 0);
        QCOMPARE(::fallocate(killed.get(), FALLOC_FL_KEEP_SIZE, 11, killedRoom), 0);
    }
    const qint64 freeAfterKill = freeBytes(folder);
    QVERIFY(freeAfterKill < freeBefore);
    QVERIFY(!pikodane::appendToFile(log, line));
    QCOMPARE(readFile(log), "hello world\r\n"_ba + line);
    QVERIFY(allocatedBytes(log) >= killedRoom);
    // The saved line itself may take a block or two (btrfs copies the block it changes).
    const qint64 lineRoom = qint64{16} << 10;
    QVERIFY2(freeBytes(folder) >= freeAfterKill - lineRoom,
             qPrintable(u"%1 bytes free, %2 before"_s.arg(freeBytes(folder)).arg(freeAfterKill)));
}

void FilesTest::unlockedAppendsStayWhole_data()
{
    QTest::addColumn<std::optional<AppendFault>>("fault");
    QTest::addColumn<bool>("saved");

    QTest::newRow("saved") << std::optional<AppendFault>() << true;
    QTest::newRow("disk full before the first byte")
        << std::optional(AppendFault{AppendStep::Write, 0, false}) << false;
    QTest::newRow("disk full halfway")
        << std::optional(AppendFault{AppendStep::Write, 3, false}) << false;
    QTest::newRow("disk full halfway, reported as none written")
        << std::optional(AppendFault{AppendStep::Write, 3, false, true}) << false;
    QTest::newRow("sync fails") << std::optional(AppendFault{AppendStep::Sync, 0, false}) << false;
}

void FilesTest::unlockedAppendsStayWhole()
{
    QFETCH(std::optional<AppendFault>, fault);
    QFETCH(bool, saved);
    const QString log = path(u"seve.txt"_s);
    const QByteArray head = "head line\r\n"_ba;
    QVERIFY(writeFile(log, head));
    const QByteArray name = QFile::encodeName(log);
    // Room past the end that is not this save's: another program's, or a killed save's.
    const qint64 tail = qint64{256} << 10;
    {
        const Descriptor reserving(::open(name.constData(), O_RDWR | O_CLOEXEC));
        QVERIFY(reserving.get() >= 0);
        if (::fallocate(reserving.get(), FALLOC_FL_KEEP_SIZE, head.size(), tail) != 0)
            QSKIP("the temporary folder's file system cannot reserve room");
    }
    QVERIFY(allocatedBytes(log) >= tail);

    // Another program appends a whole line, without the lock, before each call of the save.
    QList<QByteArray> foreign;
    const pikodane::UnlockedAppender other{[&] {
        const QByteArray next =
            "foreign line %1\r\n"_ba.replace("%1", QByteArray::number(foreign.size()));
        const Descriptor appending(::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (appending.get() >= 0 && ::write(appending.get(), next.constData(),
                                            static_cast<std::size_t>(next.size())) == next.size())
            foreign << next;
    }};
    std::optional<pikodane::AppendFailure> failure;
    {
        const pikodane::ScopedUnlockedAppender appending(other);
        std::optional<pikodane::ScopedAppendFault> failing;
        if (fault)
            failing.emplace(*fault);
        failure = pikodane::appendToFile(log, line);
    }
    QCOMPARE(!failure, saved);
    QVERIFY(!foreign.isEmpty());

    // What was there stays at the start, and every foreign line is there once, whole and in
    // its order; a saved line is whole, at the start of a line of its own.
    const QByteArray contents = readFile(log);
    QVERIFY(contents.startsWith(head));
    qsizetype from = head.size();
    for (const QByteArray &theirs : std::as_const(foreign)) {
        const qsizetype at = contents.indexOf(theirs, from);
        QVERIFY2(at >= 0, qPrintable(u"lost: "_s + QString::fromLatin1(theirs.trimmed())));
        QCOMPARE(contents.count(theirs), 1);
        from = at + theirs.size();
    }
    // Nothing else came in: the log is what was there, the foreign lines, and the saved line,
    // or of a failed save only what it says it left: its bytes, behind which another program
    // appended.
    QByteArray ours = contents;
    for (const QByteArray &theirs : std::as_const(foreign))
        ours.replace(theirs, QByteArray());
    QVERIFY(ours.startsWith(head));
    ours = ours.mid(head.size());
    if (saved) {
        QCOMPARE(ours, line);
        QCOMPARE(contents.at(contents.indexOf(line) - 1), '\n');
    } else if (failure->unchanged) {
        QCOMPARE(ours, QByteArray());
    } else {
        QVERIFY(failure->othersAppended);
        QVERIFY(!ours.isEmpty() && line.startsWith(ours));
    }
    // The room past the end that was there before stays: the save cannot tell whose it is.
    QVERIFY2(allocatedBytes(log) >= tail,
             qPrintable(u"%1 bytes held, %2 reserved before"_s.arg(allocatedBytes(log)).arg(tail)));
}

void FilesTest::longWorkingFolderIsNamed()
{
    // A working folder whose full path is longer than the system's plain call for it takes
    // (4,096 bytes), reached one folder at a time, as a terminal's cd does.
    const QString previous = QDir::currentPath();
    const QByteArray part(255, 'a');
    QString deep = m_dir->path();
    QVERIFY(QDir::setCurrent(deep));
    for (int i = 0; i < 17; ++i) {
        QCOMPARE(::mkdir(part.constData(), 0700), 0);
        QCOMPARE(::chdir(part.constData()), 0);
        deep += u'/' + QString::fromLatin1(part);
    }
    QVERIFY(deep.size() > 4096);
    pikodane::rememberWorkingFolder();
    const QString log = pikodane::shownPath(u"seve.txt"_s);
    const QString data = pikodane::shownPath(u"data"_s);
    // Up again, removing each folder: a path this long is too long to remove by its name.
    for (int i = 0; i < 17; ++i) {
        QCOMPARE(::chdir(".."), 0);
        QCOMPARE(::rmdir(part.constData()), 0);
    }
    QCOMPARE(::chdir(QFile::encodeName(previous).constData()), 0);
    pikodane::rememberWorkingFolder();
    QCOMPARE(log, deep + u"/seve.txt"_s);
    QCOMPARE(data, deep + u"/data"_s);
}

void FilesTest::failedWriteGivesItsRoomBack()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "hello world"_ba));
    const qint64 heldBefore = allocatedBytes(log);
    std::optional<pikodane::AppendFailure> failure;
    {
        // The room is reserved, and the first write fails before any byte.
        const pikodane::ScopedAppendFault failing(AppendFault{AppendStep::Write, 0, false});
        failure = pikodane::appendToFile(log, QByteArray(qint64{1} << 20, '7'));
    }
    QVERIFY(failure);
    QVERIFY(failure->unchanged);
    QCOMPARE(readFile(log), "hello world"_ba);
    QCOMPARE(allocatedBytes(log), heldBefore);
}

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files_linux.moc"
