// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The save command: the message when nothing is drawn, the append of one line per save,
// the characters it refuses, and the failures, each of which leaves the log as it was.

#include "appendfile.h"
#include "savecommand.h"
#include "systemerror.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pikodane;
using namespace pikodane::test;

namespace {

enum class Setup
{
    FolderNamedLikeLog,
    FolderMissing,
    Device,
    Terminal,
    Pipe,
    ReadOnlyFolder,
    ReadOnlyLog,
};

std::array<QString, 6> sixBoxes(const QStringList &texts)
{
    std::array<QString, 6> boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = texts.value(static_cast<qsizetype>(i));
    return boxes;
}

const std::array<QString, 6> drawn =
    sixBoxes({QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"), QStringLiteral("23"),
              QStringLiteral("33"), QStringLiteral("41")});

QDateTime at(int hour, int minute, int second)
{
    return {QDate(2026, 1, 5), QTime(hour, minute, second), QTimeZone::utc()};
}

// The line for `drawn`, note "メモ", saved at 9:05:03 or at the given time.
QByteArray drawnLine(const char *time = "9:05:03")
{
    return QByteArray("\x93\xfa\x95\x74\x81\x46"
                      "2026/01/05") +
           time +
           QByteArray("\x94\xd4\x8d\x86\x81\x46"
                      "5,12,19,23,33,41,\x83\x81\x83\x82\r\n");
}
const QString memo = QStringLiteral("メモ");

// Lines already in a log, as an older save wrote them.
const QByteArray olderLines = QByteArray("\x93\xfa\x95\x74\x81\x46"
                                         "2025/12/3123:59:59"
                                         "\x94\xd4\x8d\x86\x81\x46"
                                         "1,2,3,4,5,6,\r\n");

const QString unchangedEnding = QStringLiteral(
    "ログファイルは変更されていません。\n原因を取り除いてから、もう一度保存してください。");

// A failure message: the cause, the log's full path, the reason where the system gave an
// error (`error` 0: none), and the ending.
QString failureMessage(const QString &cause, const QString &path, AppendStep step, int error,
                       const QString &ending = unchangedEnding)
{
    static const QMap<AppendStep, QString> where{
        {AppendStep::Open, QStringLiteral("ファイルを開くところ")},
        {AppendStep::Lock, QStringLiteral("ファイルをロックするところ")},
        {AppendStep::Write, QStringLiteral("書き込みの途中")},
        {AppendStep::Sync, QStringLiteral("ディスクへの書き出し")},
    };
    QString message = cause + QStringLiteral("\nファイル：") +
                      QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (error != 0)
        message += QStringLiteral("\n理由：%1でエラーになりました（%2）")
                       .arg(where.value(step), systemErrorDetail(error));
    return message + u'\n' + ending;
}

// A message as compared here. Windows words the system's reasons in its own way, so there
// the reason line and the reason the cut-back failed are left out.
std::optional<QString> comparable(std::optional<QString> message)
{
#ifdef Q_OS_WIN
    if (message) {
        message->remove(QRegularExpression(QStringLiteral("\\n理由：[^\\n]*")));
        message->replace(QRegularExpression(QStringLiteral("元に戻せませんでした：[^）]*）")),
                         QStringLiteral("元に戻せませんでした：）"));
    }
#endif
    return message;
}

#ifdef Q_OS_UNIX
// Holds the lock that every save takes on the log, as another copy's save does, through
// a descriptor of its own; releases it after `hold`.
class LockHolder
{
public:
    LockHolder(const QString &path, std::chrono::milliseconds hold)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            return;
        m_locked = true;
        m_release = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            ::close(m_fd);
        });
    }
    ~LockHolder()
    {
        if (m_release.joinable())
            m_release.join();
        else if (m_fd >= 0)
            ::close(m_fd);
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;
    [[nodiscard]] bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
    std::thread m_release;
};

// Lowers the process's file size limit to `bytes` while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_valid = m_valid && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_valid)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    [[nodiscard]] bool valid() const { return m_valid; }

private:
    rlimit m_saved{};
    bool m_valid = false;
};
#endif

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(pikodane::AppendStep)

class SaveCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingDrawn_data();
    void nothingDrawn();
    void appendsOneLinePerSave_data();
    void appendsOneLinePerSave();
    void refusedCharacter_data();
    void refusedCharacter();
    void failureKeepsLog_data();
    void failureKeepsLog();
    void sizeLimit_data();
    void sizeLimit();
    void simulatedFault_data();
    void simulatedFault();
    void lockedByAnotherSave_data();
    void lockedByAnotherSave();
    void folderNamedInShiftJis();

private:
    [[nodiscard]] QString logPath() const { return m_dir->filePath(QStringLiteral("seve.txt")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_restoreWritable; // paths a test made read-only
};

void SaveCommandTest::initTestCase()
{
    // As the program does at start, so that a write past the size limit fails instead of
    // ending the test.
    ignoreFileSizeLimitSignal();
}

void SaveCommandTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SaveCommandTest::cleanup()
{
    for (const QString &path : std::as_const(m_restoreWritable))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_restoreWritable.clear();
    m_dir.reset();
}

void SaveCommandTest::nothingDrawn_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("logExists");

    QTest::newRow("all boxes empty, no log") << QStringList{} << false;
    QTest::newRow("box 0 empty, others drawn, no log") << QStringList{QString(),
                                                                      QStringLiteral("12"),
                                                                      QStringLiteral("19"),
                                                                      QStringLiteral("23"),
                                                                      QStringLiteral("33"),
                                                                      QStringLiteral("41")}
                                                       << false;
    QTest::newRow("all boxes empty, log kept") << QStringList{} << true;
}

void SaveCommandTest::nothingDrawn()
{
    QFETCH(QStringList, boxes);
    QFETCH(bool, logExists);
    if (logExists)
        QVERIFY(writeFile(logPath(), olderLines));

    const std::optional<QString> message =
        saveCommand(sixBoxes(boxes), memo, at(9, 5, 3), logPath());

    QCOMPARE(message, std::optional(QStringLiteral("保存する番号が抽選されていません。")));
    QCOMPARE(QFile::exists(logPath()), logExists);
    if (logExists)
        QCOMPARE(readFile(logPath()), olderLines);
}

void SaveCommandTest::appendsOneLinePerSave_data()
{
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("newLine"); // what goes before the line

    QTest::newRow("first save creates the log") << false << QByteArray() << QByteArray();
    QTest::newRow("empty log") << true << QByteArray() << QByteArray();
    QTest::newRow("log with older lines") << true << olderLines << QByteArray();
    QTest::newRow("older lines ending in LF alone")
        << true << QByteArray(olderLines).replace("\r\n", "\n") << QByteArray();
    // A log whose last line end was deleted by hand: the save starts a line of its own,
    // and every byte already there stays.
    QTest::newRow("final CR LF deleted") << true << olderLines.chopped(2) << QByteArray("\r\n");
    // LF alone completes the line; CR LF would make it CR CR LF.
    QTest::newRow("final LF deleted, CR left") << true << olderLines.chopped(1) << QByteArray("\n");
    QTest::newRow("bytes that are not Shift_JIS, no line end")
        << true << QByteArray("\xff\xfe\x80 hand-edited") << QByteArray("\r\n");
}

void SaveCommandTest::appendsOneLinePerSave()
{
    QFETCH(bool, logExists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, newLine);
    if (logExists)
        QVERIFY(writeFile(logPath(), before));

    QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), before + newLine + drawnLine());

    // A second save of the same draw adds its own line with its own time.
    QCOMPARE(saveCommand(drawn, memo, at(10, 0, 0), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), before + newLine + drawnLine() + drawnLine("10:00:00"));
}

void SaveCommandTest::refusedCharacter_data()
{
    QTest::addColumn<int>("field"); // 0 to 5 a box, 6 the note
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString retype =
        QStringLiteral("\n欄の内容をいったん消して入力し直してから、もう一度保存してください。");
    QTest::newRow("emoji in the note")
        << 6 << QStringLiteral("当たり😀")
        << QStringLiteral(
               "備考の欄の「😀」（U+1F600）は Shift_JIS にない文字のため、保存できませんでした。\n"
               "この文字を消すか別の文字に書き換えてから、もう一度保存してください。");
    QTest::newRow("Korean in box 3")
        << 3 << QStringLiteral("한")
        << QStringLiteral("4 番目の番号の欄の「한」（U+D55C）は Shift_JIS にない文字のため、"
                          "保存できませんでした。\n"
                          "この文字を消すか別の文字に書き換えてから、もう一度保存してください。");
    QTest::newRow("line break in the note")
        << 6 << QStringLiteral("a\nb")
        << QStringLiteral("備考の欄に改行が含まれているため、保存できませんでした。\n"
                          "改行を消してから、もう一度保存してください。");
    QTest::newRow("control character in box 0")
        << 0
        << QStringLiteral("\x1B"
                          "5")
        << QStringLiteral("1 番目の番号の欄に目に見えない制御文字（U+001B）が含まれているため、"
                          "保存できませんでした。") +
               retype;
    QTest::newRow("lone surrogate in the note")
        << 6 << (QStringLiteral("a") + QChar(0xD83D))
        << QStringLiteral(
               "備考の欄に壊れた文字（U+D83D）が含まれているため、保存できませんでした。") +
               retype;
    // Put into the message, a right-to-left override would turn the whole text around.
    QTest::newRow("right-to-left override in the note")
        << 6 << QStringLiteral("右\u202E左")
        << QStringLiteral("備考の欄に、Shift_JIS にない表示できない文字（U+202E）が含まれている"
                          "ため、保存できませんでした。") +
               retype;
    QTest::newRow("left-to-right mark in box 5")
        << 5 << QStringLiteral("4\u200E1")
        << QStringLiteral("6 番目の番号の欄に、Shift_JIS にない表示できない文字（U+200E）が含まれ"
                          "ているため、保存できませんでした。") +
               retype;
}

void SaveCommandTest::refusedCharacter()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(writeFile(logPath(), olderLines));

    std::array<QString, 6> boxes = drawn;
    QString note = memo;
    (field == 6 ? note : boxes[static_cast<std::size_t>(field)]) = text;

    QCOMPARE(saveCommand(boxes, note, at(9, 5, 3), logPath()), std::optional(message));
    QCOMPARE(readFile(logPath()), olderLines);
}

void SaveCommandTest::failureKeepsLog_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("error"); // 0: the message gives no reason line

    const QString notPermitted =
        QStringLiteral("保存先に書き込む権限がないため、保存できませんでした。");
    const QString device = QStringLiteral("ログファイルの名前が通常のファイルではなく端末などの"
                                          "デバイスを指しているため、保存できませんでした。");
    QTest::newRow("folder named seve.txt")
        << Setup::FolderNamedLikeLog
        << QStringLiteral("ログファイルと同じ名前のフォルダーがあるため、保存できませんでした。")
        << EISDIR;
    QTest::newRow("folder missing")
        << Setup::FolderMissing
        << QStringLiteral("保存先のフォルダーが見つからないため、保存できませんでした。") << ENOENT;
    QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << notPermitted << EACCES;
    QTest::newRow("read-only log") << Setup::ReadOnlyLog << notPermitted << EACCES;
    // Neither is opened: a terminal or another device is no place for the log, and
    // writing to one may wait for ever.
    QTest::newRow("link to a device") << Setup::Device << device << 0;
    QTest::newRow("link to a terminal") << Setup::Terminal << device << 0;
    // Opening a pipe for writing would wait for a reader: the window must never hang.
    QTest::newRow("pipe named seve.txt")
        << Setup::Pipe
        << QStringLiteral("ログファイルの名前が通常のファイルではなくパイプを指しているため、"
                          "保存できませんでした。")
        << 0;
}

void SaveCommandTest::failureKeepsLog()
{
    QFETCH(Setup, setup);
    QFETCH(QString, cause);
    QFETCH(int, error);

    QString path = logPath();
#ifdef Q_OS_UNIX
    int terminal = -1;
    const auto closeTerminal = qScopeGuard([&terminal] {
        if (terminal >= 0)
            ::close(terminal);
    });
#endif
    switch (setup) {
    case Setup::FolderNamedLikeLog:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("seve.txt")));
        break;
    case Setup::FolderMissing:
        path = m_dir->filePath(QStringLiteral("missing/seve.txt"));
        break;
    case Setup::Device:
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
#else
        QSKIP("devices in the file system are a Unix thing");
#endif
        break;
    case Setup::Terminal:
#ifdef Q_OS_UNIX
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        QCOMPARE(::grantpt(terminal), 0);
        QCOMPARE(::unlockpt(terminal), 0);
        QVERIFY(QFile::link(QFile::decodeName(::ptsname(terminal)), path));
#else
        QSKIP("terminals in the file system are a Unix thing");
#endif
        break;
    case Setup::Pipe:
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#else
        QSKIP("named pipes in the file system are a Unix thing");
#endif
        break;
    case Setup::ReadOnlyFolder: {
        const QString folder = m_dir->filePath(QStringLiteral("readonly"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("readonly")));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        m_restoreWritable << folder;
        path = folder + QStringLiteral("/seve.txt");
        break;
    }
    case Setup::ReadOnlyLog:
        QVERIFY(writeFile(path, olderLines));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        m_restoreWritable << path;
        break;
    }
    const QFileInfo before(path);
    const QByteArray bytesBefore = before.isFile() ? readFile(path) : QByteArray();

    std::optional<QString> message;
    {
        // Root would write through the permissions; as a user does, it may not here.
        [[maybe_unused]] const WithoutFilePermissionOverride heldToPermissions;
        if (setup == Setup::ReadOnlyFolder || setup == Setup::ReadOnlyLog) {
            QFile probe(setup == Setup::ReadOnlyLog ? path : path + QStringLiteral(".probe"));
            if (probe.open(QIODevice::Append))
                QSKIP("permissions are not enforced for this user here");
        }
        message = saveCommand(drawn, memo, at(9, 5, 3), path);
    }
    QCOMPARE(comparable(message), comparable(failureMessage(cause, path, AppendStep::Open, error)));

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    if (before.isFile() && !before.isSymLink())
        QCOMPARE(readFile(path), bytesBefore);
}

void SaveCommandTest::sizeLimit_data()
{
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<qint64>("room"); // bytes the limit leaves after the log

    QTest::newRow("no room left") << true << qint64{0};
    QTest::newRow("room for part of the line") << true << qint64{20};
    QTest::newRow("first save, room for part of the line") << false << qint64{20};
}

void SaveCommandTest::sizeLimit()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, logExists);
    QFETCH(qint64, room);
    const QByteArray before = logExists ? olderLines : QByteArray();
    if (logExists)
        QVERIFY(writeFile(logPath(), before));

    std::optional<QString> message;
    {
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + room));
        QVERIFY(limit.valid());
        message = saveCommand(drawn, memo, at(9, 5, 3), logPath());
    }
    QCOMPARE(message,
             std::optional(failureMessage(
                 QStringLiteral("ログファイルが大きさの上限に達したため、保存できませんでした。"),
                 logPath(), AppendStep::Write, EFBIG)));
    QCOMPARE(QFileInfo::exists(logPath()), logExists);
    QCOMPARE(readFile(logPath()), before);
#else
    QSKIP("a file size limit of the process is a Unix thing");
#endif
}

void SaveCommandTest::simulatedFault_data()
{
    QTest::addColumn<AppendStep>("step");
    QTest::addColumn<qint64>("bytesBeforeFailure");
    QTest::addColumn<bool>("cutBackFails");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<QByteArray>("after"); // the log after the failed save; empty: none
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("ending");

    const QString diskFull =
        QStringLiteral("ディスクの空き容量が足りないため、保存できませんでした。");
    const QString notSynced =
        QStringLiteral("ログファイルの内容をディスクに書き出せないため、保存できませんでした。");
    const qint64 lineSize = drawnLine().size();

    QTest::newRow("write fails before the first byte")
        << AppendStep::Write << qint64{0} << false << true << olderLines << diskFull << ENOSPC
        << unchangedEnding;
    QTest::newRow("write fails halfway") << AppendStep::Write << qint64{20} << false << true
                                         << olderLines << diskFull << ENOSPC << unchangedEnding;
    QTest::newRow("write fails one byte short")
        << AppendStep::Write << lineSize - 1 << false << true << olderLines << diskFull << ENOSPC
        << unchangedEnding;
    QTest::newRow("sync fails after the whole line")
        << AppendStep::Sync << qint64{0} << false << true << olderLines << notSynced << EIO
        << unchangedEnding;
    // The log that the failed save created goes again: nothing is left where nothing was.
    QTest::newRow("first save, write fails halfway")
        << AppendStep::Write << qint64{20} << false << false << QByteArray() << diskFull << ENOSPC
        << unchangedEnding;
    QTest::newRow("first save, sync fails") << AppendStep::Sync << qint64{0} << false << false
                                            << QByteArray() << notSynced << EIO << unchangedEnding;
    // When even the cut-back fails, the message says so instead of claiming a clean log.
    QTest::newRow("cut-back fails too")
        << AppendStep::Write << qint64{20} << true << true << olderLines + drawnLine().left(20)
        << diskFull << ENOSPC
        << QStringLiteral("ログファイルの末尾に書きかけの行が残っている可能性があります（元に戻せ"
                          "ませんでした：%1）。\nテキストエディターで最後の行を確かめ、途中で"
                          "切れていれば削除してください。")
               .arg(systemErrorDetail(EIO));
}

void SaveCommandTest::simulatedFault()
{
    QFETCH(AppendStep, step);
    QFETCH(qint64, bytesBeforeFailure);
    QFETCH(bool, cutBackFails);
    QFETCH(bool, logExists);
    QFETCH(QByteArray, after);
    QFETCH(QString, cause);
    QFETCH(int, error);
    QFETCH(QString, ending);
    if (logExists)
        QVERIFY(writeFile(logPath(), olderLines));

    {
        const ScopedAppendFault fault({step, bytesBeforeFailure, cutBackFails});
        QCOMPARE(comparable(saveCommand(drawn, memo, at(9, 5, 3), logPath())),
                 comparable(failureMessage(cause, logPath(), step, error, ending)));
    }
    QCOMPARE(QFileInfo::exists(logPath()), !after.isEmpty());
    QCOMPARE(readFile(logPath()), after);

    // The boxes and note are still there: saving again, once the cause is gone, works,
    // on a line of its own even after a partial line that could not be cut off.
    const QByteArray newLine = after.isEmpty() || after.endsWith('\n') ? "" : "\r\n";
    QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), after + newLine + drawnLine());
}

void SaveCommandTest::lockedByAnotherSave_data()
{
    QTest::addColumn<int>("holdMilliseconds");
    QTest::addColumn<bool>("saved");

    QTest::newRow("another save ends soon") << 200 << true;
    QTest::newRow("another program keeps the log locked") << lockWaitMilliseconds + 1000 << false;
}

void SaveCommandTest::lockedByAnotherSave()
{
#ifdef Q_OS_UNIX
    QFETCH(int, holdMilliseconds);
    QFETCH(bool, saved);
    QVERIFY(writeFile(logPath(), olderLines));

    std::optional<QString> message;
    {
        const LockHolder other(logPath(), std::chrono::milliseconds(holdMilliseconds));
        QVERIFY(other.locked());
        message = saveCommand(drawn, memo, at(9, 5, 3), logPath());
    }
    if (saved) {
        QCOMPARE(message, std::nullopt);
        QCOMPARE(readFile(logPath()), olderLines + drawnLine());
    } else {
        QCOMPARE(message,
                 std::optional(failureMessage(
                     QStringLiteral("ログファイルがほかのプログラムで使用されているため、保存でき"
                                    "ませんでした。"),
                     logPath(), AppendStep::Lock, 0,
                     QStringLiteral("ログファイルは変更されていません。\nしばらく待ってから、もう"
                                    "一度保存してください。"))));
        QCOMPARE(readFile(logPath()), olderLines);
    }
#else
    QSKIP("the lock is taken with flock here");
#endif
}

// A working folder whose name is not valid in the locale's encoding (Shift_JIS bytes under
// a UTF-8 locale): the log is still found by its name relative to the folder.
void SaveCommandTest::folderNamedInShiftJis()
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/\x83\x65\x83\x58\x83\x67";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    char previous[4096] = {};
    QVERIFY(::getcwd(previous, sizeof previous) != nullptr);
    QCOMPARE(::chdir(folder.constData()), 0);
    const std::optional<QString> message = saveCommand(drawn, memo, at(9, 5, 3), logFilePath());
    QCOMPARE(::chdir(previous), 0);

    QCOMPARE(message, std::nullopt);
    QFile log;
    const int fd = ::open((folder + "/seve.txt").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(log.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray saved = log.readAll();
    log.close();
    // QTemporaryDir cannot remove a name it cannot decode.
    QCOMPARE(::unlink((folder + "/seve.txt").constData()), 0);
    QCOMPARE(::rmdir(folder.constData()), 0);
    QCOMPARE(saved, drawnLine());
#else
    QSKIP("a folder name in bytes of another encoding is a Unix thing");
#endif
}

QTEST_GUILESS_MAIN(SaveCommandTest)
#include "tst_savecommand.moc"
