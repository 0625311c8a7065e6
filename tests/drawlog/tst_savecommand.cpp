// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The save command: the message when nothing is drawn, the append of one line per save,
// the characters it refuses, and the failures, each of which leaves the log as it was.

#include "appendfile.h"
#include "savecommand.h"
#include "savemessages.h"
#include "systemerror.h"
#include "withoutpermissionoverride.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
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
using namespace Qt::StringLiterals;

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
    WriteOnlyLog,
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

const QString unchanged = QStringLiteral("ログファイルは変更されていません。");

// What a failed save says: its first sentence, its reason (without the code) and its fix.
const QStringList folderNamedLikeLog{
    QStringLiteral("ログファイルと同じ名前のフォルダーがあるため、保存できませんでした。"),
    QStringLiteral("seve.txt がファイルではなく、フォルダーになっています"),
    QStringLiteral("このフォルダーの名前を変えてから、もう一度保存してください。")};
const QStringList folderMissing{
    QStringLiteral("保存先のフォルダーが見つからないため、保存できませんでした。"),
    QStringLiteral("ログファイルを置くフォルダーがありません"),
    QStringLiteral("作業フォルダーが削除されたか、移動された可能性があります。\n"
                   "フォルダーを確かめてから、pikodane を起動し直してください。")};
const QStringList notPermitted{
    QStringLiteral("保存先に書き込む権限がないため、保存できませんでした。"),
    QStringLiteral("作業フォルダーか seve.txt に書き込む権限がありません"),
    QStringLiteral("作業フォルダーと seve.txt に書き込みの権限を与えてから、もう一度保存して"
                   "ください。")};
const QStringList notReadable{
    QStringLiteral("ログファイルを読む権限がないため、保存できませんでした。"),
    QStringLiteral("seve.txt に書き込む権限はありますが、読む権限がありません"),
    QStringLiteral("保存のときは、行の終わりを確かめるために、ログファイルの最後の 1 バイトを"
                   "読みます。\nseve.txt に読み書きの権限を与えてから、もう一度保存して"
                   "ください。")};
QStringList notAFile(const QString &kind)
{
    return {QStringLiteral("ログファイルが通常のファイルではないため、保存できませんでした。"),
            QStringLiteral("seve.txt がファイルではなく、%1になっています").arg(kind),
            QStringLiteral("seve.txt を削除するか名前を変えてから、もう一度保存してください。")};
}
const QStringList tooLarge{
    QStringLiteral("ログファイルがファイルサイズの上限に達したため、保存できませんでした。"),
    QStringLiteral("これより大きなファイルは書き込めません"),
    QStringLiteral("古い行を別のファイルに移してから、もう一度保存してください。")};
const QStringList diskFull{
    QStringLiteral("ディスクの空き容量が足りないため、保存できませんでした。"),
    QStringLiteral("ディスクに空きがありません"),
    QStringLiteral("ディスクの空きを作ってから、もう一度保存してください。")};
const QStringList notSynced{
    QStringLiteral("ログファイルの内容をディスクに書き出せないため、保存できませんでした。"),
    QStringLiteral("システムからエラーが返されました"),
    QStringLiteral("原因を取り除いてから、もう一度保存してください。")};
const QStringList inUse{
    QStringLiteral("ログファイルがほかのプログラムで使用されているため、保存できませんでした。"),
    QStringLiteral("ほかのプログラムが seve.txt を使用中です"),
    QStringLiteral("しばらく待ってから、もう一度保存してください。")};

// A failure message: the cause, the log's full path, the reason with the system's code
// (`error` 0: none), the state of the log and the fix.
QString failureMessage(const QStringList &expected, const QString &path, int error,
                       const QString &state = unchanged)
{
    const QString code = error == 0 ? QString() : u'（' + systemErrorDetail(error) + u'）';
    return expected[0] + QStringLiteral("\nファイル：") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
           QStringLiteral("\n理由：") + expected[1] + code + u'。' + u'\n' + state + u'\n' +
           expected[2];
}

// A message as compared here. Windows gives other codes than POSIX, so there the codes are
// left out.
std::optional<QString> comparable(std::optional<QString> message)
{
#ifdef Q_OS_WIN
    if (message) {
        message->remove(QRegularExpression(QStringLiteral("（エラーコード：[^）]*）")));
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
Q_DECLARE_METATYPE(pikodane::AppendFailure)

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
    void problemMessages_data();
    void problemMessages();
    void workingFolderDeleted();

private:
    [[nodiscard]] QString logPath() const { return m_dir->filePath(QStringLiteral("seve.txt")); }
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);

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

void SaveCommandTest::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray SaveCommandTest::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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
        writeFile(logPath(), olderLines);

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
        writeFile(logPath(), before);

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
        << QStringLiteral("番号 4 の欄の「한」（U+D55C）は Shift_JIS にない文字のため、"
                          "保存できませんでした。\n"
                          "この文字を消すか別の文字に書き換えてから、もう一度保存してください。");
    QTest::newRow("line break in the note")
        << 6 << QStringLiteral("a\nb")
        << QStringLiteral("備考の欄に改行が含まれているため、保存できませんでした。\n"
                          "1 行の欄の中では、改行は空白のように見えます。\n"
                          "改行を消してから、もう一度保存してください。");
    QTest::newRow("control character in box 0")
        << 0
        << QStringLiteral("\x1B"
                          "5")
        << QStringLiteral("番号 1 の欄に目に見えない制御文字（U+001B）が含まれているため、"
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
        << QStringLiteral("備考の欄に目に見えない文字（U+202E）が含まれているため、"
                          "保存できませんでした。") +
               retype;
    QTest::newRow("left-to-right mark in box 5")
        << 5 << QStringLiteral("4\u200E1")
        << QStringLiteral("番号 6 の欄に目に見えない文字（U+200E）が含まれているため、"
                          "保存できませんでした。") +
               retype;
    // A code with no character at all shows as a box: it is named, not shown.
    QTest::newRow("unassigned code in the note")
        << 6 << QStringLiteral("a\u0378")
        << QStringLiteral("備考の欄に表示できない文字（U+0378）が含まれているため、"
                          "保存できませんでした。") +
               retype;
    QTest::newRow("line break in box 2")
        << 1 << QStringLiteral("1\r2")
        << QStringLiteral("番号 2 の欄に改行が含まれているため、保存できませんでした。\n"
                          "1 行の欄の中では、改行は空白のように見えます。\n"
                          "改行を消してから、もう一度保存してください。");
}

void SaveCommandTest::refusedCharacter()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    writeFile(logPath(), olderLines);

    std::array<QString, 6> boxes = drawn;
    QString note = memo;
    (field == 6 ? note : boxes[static_cast<std::size_t>(field)]) = text;

    QCOMPARE(saveCommand(boxes, note, at(9, 5, 3), logPath()), std::optional(message));
    QCOMPARE(readFile(logPath()), olderLines);
}

void SaveCommandTest::failureKeepsLog_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected"); // cause, reason and fix
    QTest::addColumn<int>("error");            // 0: the reason has no code

    const QStringList device = notAFile(QStringLiteral("デバイス（端末など）"));
    QTest::newRow("folder named seve.txt")
        << Setup::FolderNamedLikeLog << folderNamedLikeLog << EISDIR;
    QTest::newRow("folder missing") << Setup::FolderMissing << folderMissing << ENOENT;
    QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << notPermitted << EACCES;
    QTest::newRow("read-only log") << Setup::ReadOnlyLog << notPermitted << EACCES;
    // The save reads the log's last byte: without read permission it says so.
    QTest::newRow("write-only log") << Setup::WriteOnlyLog << notReadable << EACCES;
    // Neither is opened: a terminal or another device is no place for the log, and
    // writing to one may wait for ever.
    QTest::newRow("link to a device") << Setup::Device << device << 0;
    QTest::newRow("link to a terminal") << Setup::Terminal << device << 0;
    // Opening a pipe for writing would wait for a reader: the window must never hang.
    QTest::newRow("pipe named seve.txt")
        << Setup::Pipe << notAFile(QStringLiteral("名前付きパイプ")) << 0;
}

void SaveCommandTest::failureKeepsLog()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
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
        writeFile(path, olderLines);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        m_restoreWritable << path;
        break;
    case Setup::WriteOnlyLog:
        writeFile(path, olderLines);
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        m_restoreWritable << path;
        break;
    }
    const QFileInfo before(path);
    const QByteArray bytesBefore = setup == Setup::WriteOnlyLog ? olderLines
                                   : before.isFile()            ? readFile(path)
                                                                : QByteArray();

    std::optional<QString> message;
    {
        // Root would write through the permissions; as a user does, it may not here.
        [[maybe_unused]] const WithoutFilePermissionOverride heldToPermissions;
        if (setup == Setup::ReadOnlyFolder || setup == Setup::ReadOnlyLog) {
            QFile probe(setup == Setup::ReadOnlyLog ? path : path + QStringLiteral(".probe"));
            if (probe.open(QIODevice::Append))
                QSKIP("permissions are not enforced for this user here");
        }
        if (setup == Setup::WriteOnlyLog && QFile(path).open(QIODevice::ReadOnly))
            QSKIP("permissions are not enforced for this user here");
        message = saveCommand(drawn, memo, at(9, 5, 3), path);
    }
    QCOMPARE(comparable(message), comparable(failureMessage(expected, path, error)));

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
        writeFile(logPath(), before);

    std::optional<QString> message;
    {
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + room));
        QVERIFY(limit.valid());
        message = saveCommand(drawn, memo, at(9, 5, 3), logPath());
    }
    QCOMPARE(message, std::optional(failureMessage(tooLarge, logPath(), EFBIG)));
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
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("state");

    const qint64 lineSize = drawnLine().size();

    QTest::newRow("write fails before the first byte")
        << AppendStep::Write << qint64{0} << false << true << olderLines << diskFull << ENOSPC
        << unchanged;
    QTest::newRow("write fails halfway") << AppendStep::Write << qint64{20} << false << true
                                         << olderLines << diskFull << ENOSPC << unchanged;
    QTest::newRow("write fails one byte short")
        << AppendStep::Write << lineSize - 1 << false << true << olderLines << diskFull << ENOSPC
        << unchanged;
    QTest::newRow("sync fails after the whole line")
        << AppendStep::Sync << qint64{0} << false << true << olderLines << notSynced << EIO
        << unchanged;
    // The log that the failed save created goes again: nothing is left where nothing was.
    QTest::newRow("first save, write fails halfway")
        << AppendStep::Write << qint64{20} << false << false << QByteArray() << diskFull << ENOSPC
        << unchanged;
    QTest::newRow("first save, sync fails") << AppendStep::Sync << qint64{0} << false << false
                                            << QByteArray() << notSynced << EIO << unchanged;
    // When even the cut-back fails, the message says so instead of claiming a clean log.
    QTest::newRow("cut-back fails too")
        << AppendStep::Write << qint64{20} << true << true << olderLines + drawnLine().left(20)
        << diskFull << ENOSPC
        << QStringLiteral("書きかけの行を元に戻せなかったため、ログファイルの末尾に残っている"
                          "可能性があります（%1）。\nテキストエディターで文字コードに Shift_JIS "
                          "を指定して開き、最後の行が途中で切れていれば削除してください。")
               .arg(systemErrorDetail(EIO));
}

void SaveCommandTest::simulatedFault()
{
    QFETCH(AppendStep, step);
    QFETCH(qint64, bytesBeforeFailure);
    QFETCH(bool, cutBackFails);
    QFETCH(bool, logExists);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, expected);
    QFETCH(int, error);
    QFETCH(QString, state);
    if (logExists)
        writeFile(logPath(), olderLines);

    {
        const ScopedAppendFault fault({step, bytesBeforeFailure, cutBackFails});
        QCOMPARE(comparable(saveCommand(drawn, memo, at(9, 5, 3), logPath())),
                 comparable(failureMessage(expected, logPath(), error, state)));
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
    writeFile(logPath(), olderLines);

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
        QCOMPARE(message, std::optional(failureMessage(inUse, logPath(), 0)));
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

// Failures that no test here can bring about on every system (a write-only log on a file
// system that enforces it, a read-only medium, a lease another program holds at open),
// and the states a failed save can leave the log in.
void SaveCommandTest::problemMessages_data()
{
    QTest::addColumn<AppendFailure>("failure");
    QTest::addColumn<QString>("expected");

    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"seve.txt"_s));
    const auto failed = [](AppendStep step, AppendProblem problem, int error) {
        AppendFailure failure;
        failure.step = step;
        failure.problem = problem;
        failure.systemError = error;
        return failure;
    };
    const auto code = [](int error) { return u'（' + systemErrorDetail(error) + u'）'; };
    QTest::newRow("write-only log")
        << failed(AppendStep::Open, AppendProblem::NoReadPermission, EACCES)
        << notReadable[0] + u"\nファイル："_s + path + u"\n理由："_s + notReadable[1] +
               code(EACCES) + u"。\n"_s + unchanged + u'\n' + notReadable[2];
    QTest::newRow("read-only medium")
        << failed(AppendStep::Open, AppendProblem::ReadOnly, EROFS)
        << u"保存先のドライブが読み取り専用のため、保存できませんでした。\nファイル："_s + path +
               u"\n理由：ドライブが読み取り専用になっています"_s + code(EROFS) + u"。\n"_s +
               unchanged +
               u"\n書き込めるフォルダーに移ってから、pikodane を起動し直してください。"_s;
    QTest::newRow("lease held at open")
        << failed(AppendStep::Open, AppendProblem::InUse, EWOULDBLOCK)
        << inUse[0] + u"\nファイル："_s + path + u"\n理由："_s + inUse[1] + code(EWOULDBLOCK) +
               u"。\n"_s + unchanged + u'\n' + inUse[2];
    AppendFailure leftEmpty = failed(AppendStep::Write, AppendProblem::TooLarge, EFBIG);
    leftEmpty.leftEmptyFile = true;
    leftEmpty.removeError = EPERM;
    QTest::newRow("empty log left behind")
        << leftEmpty
        << tooLarge[0] + u"\nファイル："_s + path + u"\n理由："_s + tooLarge[1] + code(EFBIG) +
               u"。\n作られた空のログファイルを削除できなかったため、残っています"_s + code(EPERM) +
               u"。\n"_s + tooLarge[2];
    QTest::newRow("unsorted, no code")
        << failed(AppendStep::Lock, AppendProblem::Other, 0)
        << u"ログファイルをロックできないため、保存できませんでした。\nファイル："_s + path +
               u"\n理由：システムからエラーが返されました。\n"_s + unchanged +
               u"\n原因を取り除いてから、もう一度保存してください。"_s;
}

void SaveCommandTest::problemMessages()
{
    QFETCH(AppendFailure, failure);
    QFETCH(QString, expected);
    QCOMPARE(appendFailureMessage(failure, u"seve.txt"_s), expected);
}

// The working folder deleted while the program runs: the message still names the log by
// the full path it had, as the program remembered it at start.
void SaveCommandTest::workingFolderDeleted()
{
    // Windows keeps a running program's working folder from being removed.
    if (QSysInfo::kernelType() == u"winnt"_s)
        QSKIP("Windows does not let a program's working folder be removed while it runs");
    const QString folder = m_dir->filePath(QStringLiteral("作業"));
    QVERIFY(QDir().mkdir(folder));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    rememberWorkingFolder();
    QVERIFY(QDir().rmdir(folder));
    const std::optional<QString> message = saveCommand(drawn, memo, at(9, 5, 3), logFilePath());
    QVERIFY(QDir::setCurrent(previous));
    rememberWorkingFolder();

    QVERIFY(message);
    QVERIFY2(message->contains(QStringLiteral("\nファイル：") +
                               QDir::toNativeSeparators(folder + QStringLiteral("/seve.txt")) +
                               u'\n'),
             qPrintable(*message));
}

QTEST_GUILESS_MAIN(SaveCommandTest)
#include "tst_savecommand.moc"
