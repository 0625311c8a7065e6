// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The history files that only Unix can make: a path through a file, named pipes, sockets,
// devices, symbolic links, files and folders without permission, a working folder whose
// name is not valid in the system's encoding, and one deleted while the program runs.

#include "drawcommand.h"
#include "fakes.h"
#include "historyfileerrors.h"
#include "historyload.h"
#include "historymessages.h"
#include "testfiles.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pikodane;
using namespace pikodane::test;
using namespace Qt::StringLiterals;

class TestHistoryLoadUnix : public QObject
{
    Q_OBJECT

private slots:
    void fileErrors_data();
    void fileErrors();
    void workingFolderNotInUtf8();
    void workingFolderDeleted();
};

void TestHistoryLoadUnix::fileErrors_data()
{
    addFileErrorColumns();

    using K = HistoryErrorKind;
    using P = ReadProblem;
    using T = FileType;
    const auto dataFolder = [] { return QDir().mkdir(u"data"_s); };
    // Opening a pipe without a writer would wait for one; the window would freeze.
    QTest::newRow("a named pipe") << std::function<bool()>([=] {
        return dataFolder() && ::mkfifo("data/zenhonsuji.csv", 0600) == 0;
    }) << K::CannotOpen << P::NotAFile
                                  << T::Pipe << QString() << false;
    QTest::newRow("a socket") << std::function<bool()>([=] {
        if (!dataFolder())
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "data/zenhonsuji.csv");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The socket file stays when the socket is closed.
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }) << K::CannotOpen << P::NotAFile
                              << T::Socket << u"ENXIO"_s << false;
    for (const char *device : {"/dev/null", "/dev/zero"})
        QTest::addRow("a link to %s", device) << std::function<bool()>([=] {
            return dataFolder() && QFile::link(QString::fromLatin1(device), historyPath);
        }) << K::CannotOpen << P::NotAFile << T::Device
                                              << QString() << false;
    QTest::newRow("a link to itself") << std::function<bool()>([=] {
        return dataFolder() && QFile::link(u"zenhonsuji.csv"_s, historyPath);
    }) << K::CannotOpen << P::LinkLoop << T::Regular
                                      << u"ELOOP"_s << false;
    QTest::newRow("a link to nothing") << std::function<bool()>([=] {
        return dataFolder() && QFile::link(u"gone.csv"_s, historyPath);
    }) << K::CannotOpen << P::BrokenLink
                                       << T::Regular << u"ENOENT"_s << false;
    QTest::newRow("a file without read permission") << std::function<bool()>([] {
        return writeFile(historyPath, records(2)) &&
               QFile::setPermissions(historyPath, QFile::WriteOwner);
    }) << K::CannotOpen << P::NoReadPermission << T::Regular
                                                    << u"EACCES"_s << true;
    QTest::newRow("a data folder without search permission") << std::function<bool()>([] {
        return writeFile(historyPath, records(2)) &&
               QFile::setPermissions(u"data"_s, QFile::ReadOwner | QFile::WriteOwner);
    }) << K::CannotOpen << P::FolderNotSearchable << T::Regular
                                                             << u"EACCES"_s << true;
}

void TestHistoryLoadUnix::fileErrors()
{
    checkFileError();
}

void TestHistoryLoadUnix::workingFolderNotInUtf8()
{
    // "テスト" in Shift_JIS, as unpacking a Windows archive leaves it: not valid UTF-8.
    TemporaryWorkingDirectory folder("\x83\x65\x83\x58\x83\x67");
    QVERIFY(folder.isValid());
    // Relative paths only: the folder's name does not decode.
    QVERIFY(QDir().mkdir(u"data"_s));
    QVERIFY(writeFile(historyPath, records(3)));
    HistoryTable table;
    QCOMPARE(loadHistoryFile(historyFilePath(), table), std::nullopt);
    QCOMPARE(table.rowCount, 3);

    // Messages still name the folder, as well as its name can be shown.
    QVERIFY(QFile::remove(historyPath));
    const auto error = loadHistoryFile(historyFilePath(), table);
    QVERIFY(error);
    QCOMPARE(error->kind, HistoryErrorKind::Missing);
    QVERIFY(historyErrorMessage(*error, historyFilePath())
                .contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"data"_s))));
}

// The working folder deleted while the program runs (Windows refuses to delete a process's
// working folder): the message still names the folder it looked in by its full path, as
// the program remembered it at start.
void TestHistoryLoadUnix::workingFolderDeleted()
{
    {
        TemporaryWorkingDirectory folder;
        QVERIFY(folder.isValid());
        const QString data = QDir::current().absoluteFilePath(u"data"_s);
        rememberWorkingFolder();
        QVERIFY(QDir().rmdir(QDir::currentPath()));
        HistoryTable table;
        const auto error = loadHistoryFile(historyFilePath(), table);
        QVERIFY(error);
        const QString message = historyErrorMessage(*error, historyFilePath());
        QVERIFY2(
            message.contains(u"\n探したフォルダー："_s + QDir::toNativeSeparators(data) + u'\n'),
            qPrintable(message));
    }
    rememberWorkingFolder();
}

QTEST_APPLESS_MAIN(TestHistoryLoadUnix)
#include "tst_historyload_unix.moc"
