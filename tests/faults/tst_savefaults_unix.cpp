// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// A save from the window past the process's file size limit (a Unix limit): it must not
// end the program, and the log stays as it was.

#include "filesizelimit.h"
#include "savedwindow.h"
#include "widgettest.h"
#include "windowdriver.h"

#include <QTest>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

class SaveFaultsUnixTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeLimitKeepsTheProgramRunning();
};

void SaveFaultsUnixTest::sizeLimitKeepsTheProgramRunning()
{
    const TemporaryWorkingDirectory folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(logPath, earlierLines));
    const auto window = showWindowWithDraw();
    MessageDriver driver;

    // Room for part of the line: the write stops there, and the next one would end the
    // program with SIGXFSZ unless the program ignores it.
    {
        const FileSizeLimit limit(earlierLines.size() + 20);
        QVERIFY(limit.valid());
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    }

    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.texts().first().startsWith(
                 u"ログファイルがファイルサイズの上限に達したため、保存できませんでした。\n"_s),
             qPrintable(driver.texts().first()));
    QCOMPARE(readFile(logPath), earlierLines);
    QCOMPARE(window->note(), note);
}

PIKODANE_WIDGET_TEST_MAIN(SaveFaultsUnixTest)

#include "tst_savefaults_unix.moc"
