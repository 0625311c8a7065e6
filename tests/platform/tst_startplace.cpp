// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Which of its system's usual working folders the program was started in: the fact that
// picks the lines of the missing-history message. Each row starts from a folder of its own.

#include "startplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pikodane;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pikodane::StartFolder)

class StartPlaceTest : public QObject
{
    Q_OBJECT

private slots:
    void workingFolder_data();
    void workingFolder();
};

void StartPlaceTest::workingFolder_data()
{
    QTest::addColumn<QString>("folder"); // empty: a new temporary folder
    QTest::addColumn<StartFolder>("expected");

    QTest::newRow("a folder of its own") << QString() << StartFolder::Other;
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot");
    QTest::newRow("the program's folder")
        << QCoreApplication::applicationDirPath() << StartFolder::ProgramFolder;
    QTest::newRow("the Windows folder") << windows << StartFolder::WindowsFolder;
    QTest::newRow("System32") << windows + u"\\System32"_s << StartFolder::WindowsFolder;
    QTest::newRow("the Windows folder, in capitals")
        << windows.toUpper() << StartFolder::WindowsFolder;
#else
    QTest::newRow("the home folder") << QDir::homePath() << StartFolder::Home;
#endif
}

void StartPlaceTest::workingFolder()
{
    QFETCH(QString, folder);
    QFETCH(StartFolder, expected);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.isEmpty() ? temporary.path() : folder));
    const StartPlace place = startPlace(u"data/zenhonsuji.csv"_s);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(place.folder, expected);
    // The test's own folder holds no uninstall.exe: the zip's copy, as it were.
    QVERIFY(!place.installed);
#ifdef Q_OS_WIN
    QCOMPARE(place.system, StartSystem::Windows);
    QVERIFY(!place.startMenuFolder.isEmpty());
#else
    QCOMPARE(place.system, StartSystem::Linux);
    QVERIFY(place.startMenuFolder.isEmpty());
#endif
}

QTEST_GUILESS_MAIN(StartPlaceTest)
#include "tst_startplace.moc"
