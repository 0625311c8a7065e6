// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The save's failures that only Unix can make: a log that is a device, a terminal or a
// named pipe, a folder without write permission, a log without read permission, the
// process's file size limit, a working folder whose name is not valid in the system's
// encoding, and one deleted while the program runs.

#include "appendfile.h"
#include "filesizelimit.h"
#include "processsettings.h"
#include "savecommand.h"
#include "savefixtures.h"
#include "testfaults.h"
#include "testfiles.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pikodane;
using namespace pikodane::test;

namespace {

// How the test makes the log's path refuse the save.
enum class Setup
{
    Device,
    Terminal,
    Pipe,
    ReadOnlyFolder,
    UnsearchableFolder,
    WriteOnlyLog,
    ImmutableLog, // chattr +i: not even root may change it
};

// A log that no permission can make writable: the attribute is named, and who may clear it.
const QStringList immutable{
    QStringLiteral("ログファイルが変更できない設定になっているため、保存できませんでした。"),
    QStringLiteral("seve.txt に、変更を禁止する属性（immutable）が付いています"),
    QStringLiteral("この属性を外してから、もう一度保存してください。\n"
                   "属性は、端末で「sudo chattr -i seve.txt」を実行して外すか、付けた人に"
                   "外してもらってください。")};

} // namespace

Q_DECLARE_METATYPE(Setup)

class SaveCommandUnixTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureKeepsLog_data();
    void failureKeepsLog();
    void sizeLimit_data();
    void sizeLimit();
    void folderNamedInShiftJis();
    void workingFolderDeleted();
    void partLineBeforeAnotherProgramsLine();

private:
    [[nodiscard]] QString logPath() const { return m_dir->logPath(); }

    FreshFixture<LogFolder> m_dir;
};

void SaveCommandUnixTest::initTestCase()
{
    // As the program does at start, so that a write past the size limit fails instead of
    // ending the test.
    ignoreFileSizeLimitSignal();
}

void SaveCommandUnixTest::init()
{
    QVERIFY(m_dir.make());
}

void SaveCommandUnixTest::cleanup()
{
    m_dir.remove();
}

void SaveCommandUnixTest::failureKeepsLog_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected"); // cause, reason and fix
    QTest::addColumn<int>("error");            // 0: the reason has no code

    const QStringList device = notAFile(QStringLiteral("デバイス（端末など）"));
    QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << folderNotWritable << EACCES;
    // A folder on the way that may not be searched hides whether the log is there: which
    // lacks the permission cannot be told.
    QTest::newRow("folder that may not be searched")
        << Setup::UnsearchableFolder << notPermitted << EACCES;
    // The save reads the log's last byte: without read permission it says so.
    QTest::newRow("write-only log") << Setup::WriteOnlyLog << notReadable << EACCES;
    QTest::newRow("immutable log") << Setup::ImmutableLog << immutable << EPERM;
    // Neither is opened: a terminal or another device is no place for the log, and
    // writing to one may wait for ever.
    QTest::newRow("link to a device") << Setup::Device << device << 0;
    QTest::newRow("link to a terminal") << Setup::Terminal << device << 0;
    // Opening a pipe for writing would wait for a reader: the window must never hang.
    QTest::newRow("pipe named seve.txt")
        << Setup::Pipe << notAFile(QStringLiteral("名前付きパイプ")) << 0;
}

void SaveCommandUnixTest::failureKeepsLog()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    QFETCH(int, error);

    QString path = logPath();
    QString probe;
    QIODevice::OpenMode probeMode = QIODevice::Append;
    int terminal = -1;
    const auto closeTerminal = qScopeGuard([&terminal] {
        if (terminal >= 0)
            ::close(terminal);
    });
    switch (setup) {
    case Setup::Device:
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        break;
    case Setup::Terminal:
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        QCOMPARE(::grantpt(terminal), 0);
        QCOMPARE(::unlockpt(terminal), 0);
        QVERIFY(QFile::link(QFile::decodeName(::ptsname(terminal)), path));
        break;
    case Setup::Pipe:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case Setup::ReadOnlyFolder: {
        const QString folder = m_dir->filePath(QStringLiteral("readonly"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("readonly")));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        m_dir->restoreWritable(folder);
        path = folder + QStringLiteral("/seve.txt");
        probe = path + QStringLiteral(".probe");
        break;
    }
    case Setup::UnsearchableFolder: {
        const QString folder = m_dir->filePath(QStringLiteral("closed"));
        path = folder + QStringLiteral("/seve.txt");
        QVERIFY(writeFile(path, olderLines));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
        m_dir->restoreWritable(folder);
        probe = path;
        break;
    }
    case Setup::WriteOnlyLog:
        QVERIFY(writeFile(path, olderLines));
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        m_dir->restoreWritable(path);
        probe = path;
        probeMode = QIODevice::ReadOnly;
        break;
    case Setup::ImmutableLog:
        QVERIFY(writeFile(path, olderLines));
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            QSKIP("the immutable attribute cannot be set here (root on ext4, xfs, btrfs)");
        probe = path;
        break;
    }
    const auto clearImmutable = qScopeGuard([&] {
        if (setup == Setup::ImmutableLog)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    });
    checkOpenRefused(path, expected, error, probe, probeMode);
}

void SaveCommandUnixTest::sizeLimit_data()
{
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<qint64>("room"); // bytes the limit leaves after the log

    QTest::newRow("no room left") << true << qint64{0};
    QTest::newRow("room for part of the line") << true << qint64{20};
    QTest::newRow("first save, room for part of the line") << false << qint64{20};
}

void SaveCommandUnixTest::sizeLimit()
{
    QFETCH(bool, logExists);
    QFETCH(qint64, room);
    const QByteArray before = logExists ? olderLines : QByteArray();
    if (logExists)
        QVERIFY(writeFile(logPath(), before));

    std::optional<QString> message;
    {
        const FileSizeLimit limit(before.size() + room);
        QVERIFY(limit.valid());
        message = saveCommand(drawn, memo, at(9, 5, 3), logPath());
    }
    QCOMPARE(message, std::optional(failureMessage(tooLarge, logPath(), EFBIG,
                                                   logExists ? unchanged : noLog)));
    QCOMPARE(QFileInfo::exists(logPath()), logExists);
    QCOMPARE(readFile(logPath()), before);
}

// A working folder whose name is not valid in the locale's encoding (Shift_JIS bytes under
// a UTF-8 locale): the log is still found by its name relative to the folder.
void SaveCommandUnixTest::folderNamedInShiftJis()
{
    std::optional<QString> message;
    QByteArray saved;
    {
        const TemporaryWorkingDirectory folder("\x83\x65\x83\x58\x83\x67");
        QVERIFY(folder.isValid());
        message = saveCommand(drawn, memo, at(9, 5, 3), logFilePath());
        saved = readFile(QStringLiteral("seve.txt")); // relative: the name is never decoded
    }
    QCOMPARE(message, std::nullopt);
    QCOMPARE(saved, drawnLine());
}

// The working folder deleted while the program runs (Windows refuses to delete a process's
// working folder): the message still names the log by the full path it had, as the program
// remembered it at start.
void SaveCommandUnixTest::workingFolderDeleted()
{
    std::optional<QString> message;
    QString folder;
    {
        const TemporaryWorkingDirectory working(QFile::encodeName(QStringLiteral("作業")));
        QVERIFY(working.isValid());
        folder = QDir::currentPath();
        rememberWorkingFolder();
        QVERIFY(QDir().rmdir(folder));
        message = saveCommand(drawn, memo, at(9, 5, 3), logFilePath());
    }
    rememberWorkingFolder();

    QVERIFY(message);
    QVERIFY2(message->contains(QStringLiteral("\nファイル：") +
                               QDir::toNativeSeparators(folder + QStringLiteral("/seve.txt")) +
                               u'\n'),
             qPrintable(*message));
}

QTEST_GUILESS_MAIN(SaveCommandUnixTest)
void SaveCommandUnixTest::partLineBeforeAnotherProgramsLine()
{
    QVERIFY(writeFile(logPath(), olderLines));
    // The disk fills after part of the line, and another program appends a line of its own
    // (without the lock) before the save can cut its part back: the part stays, so that the
    // other program's line does not go with it, and the message says so.
    const QByteArray theirs = QByteArrayLiteral("another program's line\r\n");
    bool appended = false;
    const pikodane::UnlockedAppender other{[&] {
        if (appended)
            return;
        QFile file(logPath());
        appended = !readFile(logPath()).endsWith('\n') && file.open(QIODevice::Append) &&
                   file.write(theirs) == theirs.size();
    }};
    const qint64 part = 20;
    std::optional<QString> message;
    {
        const ScopedUnlockedAppender appending(other);
        const ScopedAppendFault fault({AppendStep::Write, part, false});
        message = saveCommand(drawn, memo, at(9, 5, 3), logPath());
    }
    QVERIFY(appended);
    const QString left =
        QStringLiteral("書きかけの行のあとに、ほかのプログラムがログファイルに書き込んだため、"
                       "その内容を消さないように、書きかけの行を残しました。\n"
                       "テキストエディターで文字コードに Shift_JIS を指定して開き、書きかけの"
                       "行を削除してください。");
    QCOMPARE(message, std::optional(failureMessage(diskFull, logPath(), ENOSPC, left)));
    QCOMPARE(readFile(logPath()), olderLines + drawnLine().left(part) + theirs);
}

#include "tst_savecommand_unix.moc"
