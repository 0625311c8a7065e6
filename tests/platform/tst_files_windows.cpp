// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The platform layer's append and read where only Windows sets the scene: a log with the
// read-only attribute, a log another program holds open, paths longer than the 259
// characters that Windows takes unless told otherwise, and the room that a refused save
// reserved.

#include "appendfile.h"
#include "historyload.h"
#include "historytable.h"
#include "readfile.h"
#include "testfaults.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

using namespace pikodane::test;
using namespace Qt::StringLiterals;
using pikodane::AppendFault;
using pikodane::AppendProblem;
using pikodane::AppendStep;

namespace {

const QByteArray line = "1,2,3,4,5,6\r\n"_ba;

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The bytes the file holds on its disk, past its end included; -1 when it cannot be told.
qint64 allocatedBytes(const QString &path)
{
    HANDLE file = CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    FILE_STANDARD_INFO standard = {};
    const bool told = GetFileInformationByHandleEx(file, FileStandardInfo, &standard,
                                                   static_cast<DWORD>(sizeof standard)) != 0;
    CloseHandle(file);
    return told ? standard.AllocationSize.QuadPart : -1;
}

// A folder `depth` levels below `base`, each level's name 40 characters long.
QString deepFolder(const QString &base, int depth)
{
    QString folder = base;
    for (int level = 0; level < depth; ++level)
        folder += u"/level-%1-of-a-folder-deep-inside-onedrive"_s.arg(
            QString::number(level).rightJustified(2, u'0'));
    return folder;
}

} // namespace

class FilesWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readOnlyAttributeIsNamed();
    void heldOpenIsInUse();
    void longPathsWork_data();
    void longPathsWork();
    void refusedSaveGivesTheRoomBack();

private:
    [[nodiscard]] QString path(const QString &name) const { return m_dir->filePath(name); }
    std::optional<QTemporaryDir> m_dir;
    QString m_previousFolder;
};

void FilesWindowsTest::init()
{
    m_previousFolder = QDir::currentPath();
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void FilesWindowsTest::cleanup()
{
    QDir::setCurrent(m_previousFolder);
    m_dir.reset();
}

void FilesWindowsTest::readOnlyAttributeIsNamed()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "old\r\n"_ba));
    QVERIFY(SetFileAttributesW(native(log).c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE probe = CreateFileW(native(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesW(native(log).c_str(), FILE_ATTRIBUTE_NORMAL);
        QSKIP("the read-only attribute is not enforced for this user (Wine run as root)");
    }
    const auto failure = pikodane::appendToFile(log, line);
    QVERIFY(SetFileAttributesW(native(log).c_str(), FILE_ATTRIBUTE_NORMAL));
    QVERIFY(failure);
    QCOMPARE(failure->problem, AppendProblem::ReadOnlyAttribute);
    QVERIFY(failure->unchanged);
    QCOMPARE(readFile(log), "old\r\n"_ba);
}

// A program that opens the log without sharing it (Excel does) keeps it until it is closed:
// told apart from another save's lock, which ends by itself.
void FilesWindowsTest::heldOpenIsInUse()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "old\r\n"_ba));
    HANDLE held =
        CreateFileW(native(log).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const auto failure = pikodane::appendToFile(log, line);
    CloseHandle(held);
    QVERIFY(failure);
    QCOMPARE(failure->problem, AppendProblem::InUse);
    QCOMPARE(failure->systemError, static_cast<int>(ERROR_SHARING_VIOLATION));
    QVERIFY(failure->unchanged);
    QVERIFY(failure->fileExisted);
    QCOMPARE(readFile(log), "old\r\n"_ba);
}

void FilesWindowsTest::longPathsWork_data()
{
    QTest::addColumn<bool>("relative");

    QTest::newRow("absolute") << false;
    QTest::newRow("relative to the working folder") << true;
}

void FilesWindowsTest::longPathsWork()
{
    QFETCH(bool, relative);
    // A working folder of under 248 characters, which Windows still enters, and the
    // history and the log below it, past 259 characters in all.
    int depth = 0;
    while (deepFolder(m_dir->path(), depth + 1).size() < 200)
        ++depth;
    const QString working = deepFolder(m_dir->path(), depth);
    const QString below = deepFolder(u"."_s, 3).mid(2);
    const QString folder = working + u'/' + below;
    QVERIFY(QDir::toNativeSeparators(folder + u"/data/zenhonsuji.csv"_s).size() > 259);
    QVERIFY(QDir().mkpath(folder + u"/data"_s));
    QVERIFY(writeFile(folder + u"/data/zenhonsuji.csv"_s, exampleHistory()));
    QVERIFY(QDir::setCurrent(working));
    const QString shown = relative ? below : folder;

    pikodane::HistoryTable table;
    const auto loadError = pikodane::loadHistoryFile(shown + u"/data/zenhonsuji.csv"_s, table);
    QVERIFY(!loadError);
    QVERIFY(table.rowCount > 0);

    QByteArray start;
    QVERIFY(!pikodane::readFileStart(shown + u"/data/zenhonsuji.csv"_s, 10, start));
    QCOMPARE(start, exampleHistory().left(10));

    const QString log = shown + u"/seve.txt"_s;
    QVERIFY(!pikodane::appendToFile(log, line));
    QVERIFY(!pikodane::appendToFile(log, line));
    QCOMPARE(readFile(folder + u"/seve.txt"_s), line + line);
    QDir::setCurrent(m_previousFolder);
}

void FilesWindowsTest::refusedSaveGivesTheRoomBack()
{
    const QString log = path(u"seve.txt"_s);
    QVERIFY(writeFile(log, "hello world"_ba));
    const qint64 before = allocatedBytes(log);
    QVERIFY(before >= 0);
    std::optional<pikodane::AppendFailure> failure;
    {
        // The room is reserved, and the first write fails.
        const pikodane::ScopedAppendFault failing(AppendFault{AppendStep::Write, 0, false});
        failure = pikodane::appendToFile(log, QByteArray(qint64{4} << 20, '7'));
    }
    QVERIFY(failure);
    QCOMPARE(readFile(log), "hello world"_ba);
    QCOMPARE(allocatedBytes(log), before);
}

QTEST_GUILESS_MAIN(FilesWindowsTest)
#include "tst_files_windows.moc"
