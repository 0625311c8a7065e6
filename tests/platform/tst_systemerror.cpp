// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The detail a message adds to its own Japanese reason: the code's name, labelled, the same
// under every locale. The same executable also runs under a Japanese locale (see
// CMakeLists.txt), where the system's own sentence would be Japanese: it must not appear
// there either.

#include "systemerror.h"

#include <QSysInfo>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

class SystemErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void detailIsTheLabelledName_data();
    void detailIsTheLabelledName();
};

void SystemErrorTest::detailIsTheLabelledName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    if (QSysInfo::kernelType() == u"winnt"_s) {
        // GetLastError() codes, by their numbers in Microsoft's list of system error codes.
        QTest::newRow("ERROR_ACCESS_DENIED") << 5 << u"ERROR_ACCESS_DENIED"_s;
        QTest::newRow("ERROR_SHARING_VIOLATION") << 32 << u"ERROR_SHARING_VIOLATION"_s;
        QTest::newRow("ERROR_DISK_FULL") << 112 << u"ERROR_DISK_FULL"_s;
        QTest::newRow("ERROR_FILE_TOO_LARGE") << 223 << u"ERROR_FILE_TOO_LARGE"_s;
        QTest::newRow("ERROR_CANT_RESOLVE_FILENAME") << 1921 << u"ERROR_CANT_RESOLVE_FILENAME"_s;
    } else {
        QTest::newRow("EACCES") << EACCES << u"EACCES"_s;
        QTest::newRow("ENOSPC") << ENOSPC << u"ENOSPC"_s;
        QTest::newRow("ELOOP") << ELOOP << u"ELOOP"_s;
        QTest::newRow("EFBIG") << EFBIG << u"EFBIG"_s;
    }
    QTest::newRow("unnamed") << 4095 << u"4095"_s;
}

void SystemErrorTest::detailIsTheLabelledName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(pikodane::systemErrorName(code), name);
    QCOMPARE(pikodane::systemErrorDetail(code), u"エラーコード："_s + name);
}

QTEST_GUILESS_MAIN(SystemErrorTest)
#include "tst_systemerror.moc"
