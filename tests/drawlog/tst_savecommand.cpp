// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The save command: the message when nothing is drawn, the append of one line per save,
// the characters it refuses, the failures, each of which leaves the log as it was, and the
// wait for another copy's save.
// The failures that only Unix can make are in tst_savecommand_unix.cpp.

#include "appendfile.h"
#include "fakes.h"
#include "lockholder.h"
#include "partialsaves.h"
#include "processsettings.h"
#include "savecommand.h"
#include "savefixtures.h"
#include "savemessages.h"
#include "startplace.h"
#include "systemcodes.h"
#include "systemerror.h"
#include "testfaults.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <optional>

Q_DECLARE_METATYPE(pikodane::StartPlace)

using namespace pikodane;
using namespace pikodane::test;
using namespace Qt::StringLiterals;

namespace {

// How the test makes the log's path refuse the save.
enum class Setup
{
    FolderNamedLikeLog,
    FolderMissing,
    ReadOnlyLog,
};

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
    void characterWithoutGlyph();
    void failureKeepsLog_data();
    void failureKeepsLog();
    void simulatedFault_data();
    void simulatedFault();
    void lockedByAnotherSave_data();
    void lockedByAnotherSave();
    void problemMessages_data();
    void problemMessages();

private:
    [[nodiscard]] QString logPath() const { return m_dir->logPath(); }

    FreshFixture<LogFolder> m_dir;
};

void SaveCommandTest::initTestCase()
{
    // As the program does at start, so that a write past the size limit fails instead of
    // ending the test.
    ignoreFileSizeLimitSignal();
}

void SaveCommandTest::init()
{
    QVERIFY(m_dir.make());
}

void SaveCommandTest::cleanup()
{
    m_dir.remove();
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
        << QStringLiteral("番号 4 の欄の「한」（U+D55C）は Shift_JIS にない文字のため、"
                          "保存できませんでした。\n"
                          "この文字を消すか別の文字に書き換えてから、もう一度保存してください。");
    QTest::newRow("line break in the note")
        << 6 << QStringLiteral("a\nb")
        << QStringLiteral("備考の欄に改行が含まれているため、保存できませんでした。\n"
                          "1\u00A0行の欄の中では、改行は空白のように見えます。\n"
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
                          "1\u00A0行の欄の中では、改行は空白のように見えます。\n"
                          "改行を消してから、もう一度保存してください。");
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

// A character the message's font cannot draw would show as an empty box: it is named by
// its code only. Characters the font has are still shown.
void SaveCommandTest::characterWithoutGlyph()
{
    QVERIFY(writeFile(logPath(), olderLines));
    const auto noHangul = [](char32_t code) { return code < 0xAC00 || code > 0xD7A3; };
    QCOMPARE(saveCommand(drawn, QStringLiteral("한"), at(9, 5, 3), logPath(), noHangul),
             std::optional(QStringLiteral("備考の欄に Shift_JIS にない文字（U+D55C）があるため、"
                                          "保存できませんでした。\n"
                                          "その文字を消すか別の文字に書き換えてから、もう一度保存"
                                          "してください。")));
    QCOMPARE(
        saveCommand(drawn, QStringLiteral("😀"), at(9, 5, 3), logPath(), noHangul)
            .value_or(QString())
            .section(u'\n', 0, 0),
        QStringLiteral(
            "備考の欄の「😀」（U+1F600）は Shift_JIS にない文字のため、保存できませんでした。"));
    QCOMPARE(readFile(logPath()), olderLines);
}

void SaveCommandTest::failureKeepsLog_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected"); // cause, reason and fix
    QTest::addColumn<int>("error");            // 0: the reason has no code

    QTest::newRow("folder named seve.txt")
        << Setup::FolderNamedLikeLog << folderNamedLikeLog << codes::folderWrittenAsLog;
    QTest::newRow("folder missing")
        << Setup::FolderMissing << folderMissing << codes::folderMissing;
    // Windows keeps a file's lack of write permission as its read-only attribute.
    QTest::newRow("read-only log")
        << Setup::ReadOnlyLog
        << (codes::readOnlyLogIsAnAttribute ? readOnlyAttribute : logNotWritable)
        << codes::readOnlyLog;
}

void SaveCommandTest::failureKeepsLog()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    QFETCH(int, error);

    QString path = logPath();
    QString probe;
    switch (setup) {
    case Setup::FolderNamedLikeLog:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("seve.txt")));
        break;
    case Setup::FolderMissing:
        path = m_dir->filePath(QStringLiteral("missing/seve.txt"));
        break;
    case Setup::ReadOnlyLog:
        QVERIFY(writeFile(path, olderLines));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        m_dir->restoreWritable(path);
        probe = path;
        break;
    }
    checkOpenRefused(path, expected, error, probe);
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
    // When even the cut-back fails, the message says so instead of claiming a clean log.
    const QString mayRemain =
        QStringLiteral("書きかけの行を取り消せなかったため、その行がログファイルの末尾に残って"
                       "いる可能性があります（%1）。\nテキストエディターで文字コードに Shift_JIS "
                       "を指定して開き、最後の行が途中で切れていれば削除してください。")
            .arg(systemErrorDetail(codes::cutBackFault));
    for (const PartialSave &row : partialSaves) {
        const AppendFault fault = row.faultFor(lineSize);
        QByteArray after = row.logExists ? olderLines : QByteArray();
        if (row.after == LogAfter::PartOfLine)
            after += drawnLine().left(fault.bytesBeforeFailure);
        else if (row.after == LogAfter::WholeLine)
            after += drawnLine();
        const bool write = fault.step == AppendStep::Write;
        QTest::newRow(row.name) << fault.step << fault.bytesBeforeFailure << fault.cutBackFails
                                << row.logExists << after << (write ? diskFull : notSynced)
                                << (write ? codes::diskFull : codes::syncFault)
                                << (fault.cutBackFails ? mayRemain
                                    : row.logExists    ? unchanged
                                                       : noLog);
    }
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
        QVERIFY(writeFile(logPath(), olderLines));

    {
        const ScopedAppendFault fault({step, bytesBeforeFailure, cutBackFails});
        QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()),
                 std::optional(failureMessage(expected, logPath(), error, state)));
    }
    QCOMPARE(QFileInfo::exists(logPath()), !after.isEmpty());
    QCOMPARE(readFile(logPath()), after);

    // The boxes and note are still there: saving again, once the cause is gone, works,
    // on a line of its own even after a partial line that could not be cut off.
    const QByteArray newLine = after.isEmpty() || after.endsWith('\n') ? "" : "\r\n";
    QCOMPARE(saveCommand(drawn, memo, at(9, 5, 3), logPath()), std::nullopt);
    QCOMPARE(readFile(logPath()), after + newLine + drawnLine());
}

// Failures that no test here can bring about on every system (a write-only log on a file
// system that enforces it, a read-only medium, a lease another program holds at open),
// and the states a failed save can leave the log in.
void SaveCommandTest::lockedByAnotherSave_data()
{
    QTest::addColumn<int>("holdMilliseconds");
    QTest::addColumn<bool>("saved");

    QTest::newRow("another save ends soon") << 200 << true;
    QTest::newRow("another program keeps the log locked") << lockWaitMilliseconds + 1000 << false;
}

void SaveCommandTest::lockedByAnotherSave()
{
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
        QCOMPARE(message, std::optional(failureMessage(locked, logPath(), 0)));
        QCOMPARE(readFile(logPath()), olderLines);
    }
}

void SaveCommandTest::problemMessages_data()
{
    QTest::addColumn<AppendFailure>("failure");
    QTest::addColumn<StartPlace>("place");
    QTest::addColumn<QString>("expected");

    using F = StartFolder;
    const StartPlace linuxHome{StartSystem::Linux, F::Home, false, {}, false};
    const StartPlace linuxTerminal{StartSystem::Linux, F::Other, false, {}, false};
    const QString documents = u"C:\\Users\\山田\\Documents\\pikodane"_s;
    const auto onWindows = [&documents](F folder, bool installed) {
        return StartPlace{StartSystem::Windows, folder, installed, documents, false};
    };
    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"seve.txt"_s));
    const auto failed = [](AppendStep step, AppendProblem problem, int error,
                           bool fileExisted = true) {
        AppendFailure failure;
        failure.step = step;
        failure.problem = problem;
        failure.systemError = error;
        failure.fileExisted = fileExisted;
        return failure;
    };
    const auto code = [](int error) { return u'（' + systemErrorDetail(error) + u'）'; };
    const auto message = [&path, &code](const QStringList &texts, int error, const QString &state) {
        return texts[0] + u"\nファイル："_s + path + u"\n理由："_s + texts[1] + code(error) +
               u"。\n"_s + (state.isEmpty() ? QString() : state + u'\n') + texts[2];
    };
    QTest::newRow("write-only log")
        << failed(AppendStep::Open, AppendProblem::NoReadPermission, EACCES) << linuxHome
        << message(notReadable, EACCES, unchanged);

    // A read-only drive: copy the folder elsewhere, or start the program where its system's
    // menu saves, where the program was not started there already and the system has such a
    // menu for this copy.
    const QString readOnly =
        u"保存先のドライブが読み取り専用のため、保存できませんでした。\nファイル："_s + path +
        u"\n理由：ドライブが読み取り専用になっています"_s + code(EROFS) + u"。\n"_s + unchanged +
        u"\n作業フォルダーを、書き込めるドライブ（パソコンの内蔵ディスクなど）にコピーして"
        u"ください。\nコピーしたフォルダーから pikodane を起動し直すと、そこに保存します。"_s;
    const AppendFailure readOnlyDrive = failed(AppendStep::Open, AppendProblem::ReadOnly, EROFS);
    QTest::newRow("read-only drive, Linux, a terminal's folder")
        << readOnlyDrive << linuxTerminal
        << readOnly + u"\nまたは、デスクトップのメニューから起動すれば、ホームフォルダーに"
                      u"保存します。"_s;
    QTest::newRow("read-only drive, Linux, the home folder")
        << readOnlyDrive << linuxHome << readOnly;
    QTest::newRow("read-only drive, Windows, installed")
        << readOnlyDrive << onWindows(F::Other, true)
        << readOnly + u"\nまたは、スタートメニューから起動すれば、ドキュメントの「pikodane」"
                      u"フォルダーに保存します。"_s;
    QTest::newRow("read-only drive, Windows, from the Start menu")
        << readOnlyDrive << onWindows(F::StartMenuFolder, true) << readOnly;
    QTest::newRow("read-only drive, Windows, the zip's copy")
        << readOnlyDrive << onWindows(F::ProgramFolder, false) << readOnly;

    // A folder that refuses the new log: nothing to say of a log that was not there. The
    // zip's folder under Program Files moves as a whole.
    const AppendFailure folderRefuses =
        failed(AppendStep::Open, AppendProblem::FolderNotWritable, EACCES, false);
    QTest::newRow("folder not writable, Linux")
        << folderRefuses << linuxTerminal << message(folderNotWritable, EACCES, noLog);
    QTest::newRow("folder not writable, the zip's folder")
        << folderRefuses << onWindows(F::ProgramFolder, false)
        << message({folderNotWritable[0], folderNotWritable[1],
                    u"pikodane のフォルダーごと、ドキュメントなど書き込めるフォルダーに移して、"
                    u"そこから pikodane を起動し直してください。"_s},
                   EACCES, noLog);
    QTest::newRow("folder not writable, Windows, another folder")
        << folderRefuses << onWindows(F::Other, false) << message(folderNotWritable, EACCES, noLog);
    QTest::newRow("disk full, no log before")
        << failed(AppendStep::Write, AppendProblem::DiskFull, ENOSPC, false) << linuxHome
        << message(diskFull, ENOSPC, noLog);

    // Another program: one that holds the log open waits for the user; another save's lock
    // goes away by itself.
    QTest::newRow("lease held at open")
        << failed(AppendStep::Open, AppendProblem::InUse, EWOULDBLOCK) << linuxHome
        << message(inUse, EWOULDBLOCK, unchanged);
    QTest::newRow("locked by another save")
        << failed(AppendStep::Lock, AppendProblem::Locked, 0) << onWindows(F::ProgramFolder, false)
        << locked[0] + u"\nファイル："_s + path + u"\n理由："_s + locked[1] + u"。\n"_s +
               unchanged + u'\n' + locked[2];

    AppendFailure leftEmpty = failed(AppendStep::Write, AppendProblem::TooLarge, EFBIG, false);
    leftEmpty.leftEmptyFile = true;
    leftEmpty.removeError = EPERM;
    QTest::newRow("empty log left behind")
        << leftEmpty << linuxHome
        << tooLarge[0] + u"\nファイル："_s + path + u"\n理由："_s + tooLarge[1] + code(EFBIG) +
               u"。\n保存のために作った空のログファイルが、削除できずに残っています"_s +
               code(EPERM) + u"。\n中身は空なので、そのままでもかまいません。\n"_s + tooLarge[2];
    QTest::newRow("unsorted, no code")
        << failed(AppendStep::Lock, AppendProblem::Other, 0) << linuxHome
        << u"ログファイルをロックできないため、保存できませんでした。\nファイル："_s + path +
               u"\n理由：システムからエラーが返されました。\n"_s + unchanged +
               u"\n原因を取り除いてから、もう一度保存してください。"_s;
}

void SaveCommandTest::problemMessages()
{
    QFETCH(AppendFailure, failure);
    QFETCH(StartPlace, place);
    QFETCH(QString, expected);
    QCOMPARE(appendFailureMessage(failure, u"seve.txt"_s, place), expected);
}

QTEST_GUILESS_MAIN(SaveCommandTest)
#include "tst_savecommand.moc"
