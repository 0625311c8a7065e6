// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The save command: the message when nothing is drawn, the append of one line per save,
// the characters it refuses, and the failures, each of which leaves the log as it was.

#include "appendfile.h"
#include "savecommand.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace pikodane;

namespace {

enum class Setup
{
    FolderNamedLikeLog,
    FolderMissing,
    FullDisk,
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

const QString keptTail =
    QStringLiteral("\nログは保存前のままです。原因を取り除いてから、もう一度保存してください。");

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(pikodane::AppendStep)

class SaveCommandTest : public QObject
{
    Q_OBJECT

private slots:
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
    void simulatedFault_data();
    void simulatedFault();

private:
    [[nodiscard]] QString logPath() const { return m_dir->filePath(QStringLiteral("seve.txt")); }
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_restoreWritable; // paths a test made read-only
};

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

    QTest::newRow("first save creates the log") << false << QByteArray();
    QTest::newRow("empty log") << true << QByteArray();
    QTest::newRow("log with older lines") << true << olderLines;
    // The log is never read: whatever it holds stays as it is, and the lines go after it.
    QTest::newRow("log not ending in a line end, with bytes that are not Shift_JIS")
        << true << QByteArray("\xff\xfe\x80 hand-edited");
}

void SaveCommandTest::appendsOneLinePerSave()
{
    QFETCH(bool, logExists);
    QFETCH(QByteArray, before);
    if (logExists)
        writeFile(logPath(), before);

    QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), before + drawnLine());

    // A second save of the same draw adds its own line with its own time.
    QCOMPARE(saveCommand(drawn, memo, at(10, 0, 0), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), before + drawnLine() + drawnLine("10:00:00"));
}

void SaveCommandTest::refusedCharacter_data()
{
    QTest::addColumn<int>("field"); // 0 to 5 a box, 6 the note
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("emoji in the note")
        << 6 << QStringLiteral("当たり😀")
        << QStringLiteral(
               "備考の文字「😀」(U+1F600) は Shift_JIS で書けないため、保存できませんでした。"
               "この文字を消すか書き換えてから、もう一度保存してください。");
    QTest::newRow("Korean in box 3")
        << 3 << QStringLiteral("한")
        << QStringLiteral(
               "番号4の文字「한」(U+D55C) は Shift_JIS で書けないため、保存できませんでした。"
               "この文字を消すか書き換えてから、もう一度保存してください。");
    QTest::newRow("line break in the note")
        << 6 << QStringLiteral("a\nb")
        << QStringLiteral("備考に改行 (U+000A) が含まれているため、保存できませんでした。"
                          "この文字を消してから、もう一度保存してください。");
    QTest::newRow("control character in box 0")
        << 0
        << QStringLiteral("\x1B"
                          "5")
        << QStringLiteral("番号1に制御文字 (U+001B) が含まれているため、保存できませんでした。"
                          "この文字を消してから、もう一度保存してください。");
    QTest::newRow("lone surrogate in the note")
        << 6 << (QStringLiteral("a") + QChar(0xD83D))
        << QStringLiteral("備考に壊れた文字 (U+D83D) が含まれているため、保存できませんでした。"
                          "この文字を消してから、もう一度保存してください。");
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
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // %1 the log's path, %2 the system's text

    const QString cannotOpen = QStringLiteral("ログファイルを開けないため、保存できませんでした。");
    const QString place = QStringLiteral("\nファイル：%1\n理由：%2");

    QTest::newRow("folder named seve.txt")
        << Setup::FolderNamedLikeLog << EISDIR
        << cannotOpen + QStringLiteral("同じ名前のフォルダーがあります。") + place + keptTail;
    QTest::newRow("folder missing")
        << Setup::FolderMissing << ENOENT
        << cannotOpen + QStringLiteral("保存先のフォルダーがありません。") + place + keptTail;
    QTest::newRow("read-only folder")
        << Setup::ReadOnlyFolder << EACCES
        << cannotOpen + QStringLiteral("書き込む権限がありません。") + place + keptTail;
    QTest::newRow("read-only log")
        << Setup::ReadOnlyLog << EACCES
        << cannotOpen + QStringLiteral("書き込む権限がありません。") + place + keptTail;
    QTest::newRow("full disk") << Setup::FullDisk << ENOSPC
                               << QStringLiteral(
                                      "ログファイルに書き込めないため、保存できませんでした。"
                                      "ディスクの空き容量が足りません。") +
                                      place + keptTail;
    // Opening a pipe for writing would wait for a reader: the window must never hang.
    QTest::newRow("pipe named seve.txt")
        << Setup::Pipe << ENXIO
        << cannotOpen + QStringLiteral("通常のファイルではありません。") + place + keptTail;
}

void SaveCommandTest::failureKeepsLog()
{
    QFETCH(Setup, setup);
    QFETCH(int, error);
    QFETCH(QString, message);

    QString path = logPath();
    switch (setup) {
    case Setup::FolderNamedLikeLog:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("seve.txt")));
        break;
    case Setup::FolderMissing:
        path = m_dir->filePath(QStringLiteral("missing/seve.txt"));
        break;
    case Setup::FullDisk:
#ifdef Q_OS_LINUX
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
#else
        QSKIP("/dev/full is a Linux device");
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
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("permissions are not enforced for this user (root)");
        break;
    }
    case Setup::ReadOnlyLog: {
        writeFile(path, olderLines);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        m_restoreWritable << path;
        QFile probe(path);
        if (probe.open(QIODevice::Append))
            QSKIP("permissions are not enforced for this user (root)");
        break;
    }
    }
    const QFileInfo before(path);
    const QByteArray bytesBefore = before.isFile() ? readFile(path) : QByteArray();

    QCOMPARE(comparable(saveCommand(drawn, memo, at(9, 5, 3), path)),
             comparable(message.arg(QDir::toNativeSeparators(path), systemText(error))));

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    if (before.isFile() && !before.isSymLink())
        QCOMPARE(readFile(path), bytesBefore);
}

void SaveCommandTest::simulatedFault_data()
{
    QTest::addColumn<AppendStep>("step");
    QTest::addColumn<qint64>("bytesBeforeFailure");
    QTest::addColumn<bool>("cutBackFails");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<QByteArray>("after"); // the log after the failed save
    QTest::addColumn<QString>("message");  // %1 the log's path

    const QString writeFailed =
        QStringLiteral(
            "ログファイルに書き込めないため、保存できませんでした。ディスクの空き容量が足りません。"
            "\nファイル：%1\n理由：") +
        systemText(ENOSPC);
    const QString syncFailed =
        QStringLiteral("ログファイルをディスクに書き込めないため、保存できませんでした。"
                       "\nファイル：%1\n理由：") +
        systemText(EIO);
    const qint64 lineSize = drawnLine().size();

    QTest::newRow("write fails before the first byte")
        << AppendStep::Write << qint64{0} << false << true << olderLines << writeFailed + keptTail;
    QTest::newRow("write fails halfway")
        << AppendStep::Write << qint64{20} << false << true << olderLines << writeFailed + keptTail;
    QTest::newRow("write fails one byte short") << AppendStep::Write << lineSize - 1 << false
                                                << true << olderLines << writeFailed + keptTail;
    QTest::newRow("sync fails after the whole line")
        << AppendStep::Sync << qint64{0} << false << true << olderLines << syncFailed + keptTail;
    // A log the failed save created stays, empty.
    QTest::newRow("first save, write fails halfway")
        << AppendStep::Write << qint64{20} << false << false << QByteArray()
        << writeFailed + keptTail;
    // When even the cut-back fails, the message says so instead of claiming a clean log.
    QTest::newRow("cut-back fails too")
        << AppendStep::Write << qint64{20} << true << true << olderLines + drawnLine().left(20)
        << writeFailed +
               QStringLiteral("\nログの末尾に書きかけの行が残っているかもしれません"
                              "（元に戻せませんでした：") +
               systemText(EIO) + QStringLiteral("）。");
}

void SaveCommandTest::simulatedFault()
{
    QFETCH(AppendStep, step);
    QFETCH(qint64, bytesBeforeFailure);
    QFETCH(bool, cutBackFails);
    QFETCH(bool, logExists);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);
    if (logExists)
        writeFile(logPath(), olderLines);

    {
        const ScopedAppendFault fault({step, bytesBeforeFailure, cutBackFails});
        QCOMPARE(comparable(saveCommand(drawn, memo, at(9, 5, 3), logPath())),
                 comparable(message.arg(QDir::toNativeSeparators(logPath()))));
    }
    QVERIFY(QFileInfo(logPath()).isFile());
    QCOMPARE(readFile(logPath()), after);

    // The boxes and note are still there: saving again, once the cause is gone, works.
    QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), after + drawnLine());
}

QTEST_GUILESS_MAIN(SaveCommandTest)
#include "tst_savecommand.moc"
