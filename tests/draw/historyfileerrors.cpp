// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyfileerrors.h"

#include "systemerror.h"
#include "testfiles.h"
#include "withoutpermissionoverride.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace pikodane::test {

QString codeName(int code)
{
    return code == 0 ? QString() : systemErrorName(code);
}

void addFileErrorColumns()
{
    QTest::addColumn<std::function<bool()>>("make"); // run in an empty working folder
    QTest::addColumn<HistoryErrorKind>("kind");
    QTest::addColumn<ReadProblem>("problem");
    QTest::addColumn<FileType>("type");          // NotAFile: what stands at the path; else Regular
    QTest::addColumn<QString>("systemError");    // the code's name; empty: none
    QTest::addColumn<bool>("heldToPermissions"); // run without root's permission override
}

void checkFileError()
{
    QFETCH(std::function<bool()>, make);
    QFETCH(HistoryErrorKind, kind);
    QFETCH(ReadProblem, problem);
    QFETCH(FileType, type);
    QFETCH(QString, systemError);
    QFETCH(bool, heldToPermissions);

    TemporaryWorkingDirectory folder;
    QVERIFY(folder.isValid());
    const auto restore = qScopeGuard([] {
        QFile::setPermissions(QStringLiteral("data"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(make());
    HistoryTable table;
    table.rowCount = 3;
    std::optional<HistoryError> error;
    {
        // Root reads files whatever their permissions; without that power it is held to them.
        const WithoutFilePermissionOverride withoutOverride;
        QFile probe(historyPath);
        if (heldToPermissions && probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
        error = loadHistoryFile(historyPath, table);
    }
    QFile::setPermissions(QStringLiteral("data"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(error);
    QCOMPARE(error->kind, kind);
    QCOMPARE(error->problem, problem);
    QCOMPARE(error->fileType, type);
    QCOMPARE(codeName(error->systemError), systemError);
    QCOMPARE(table.rowCount, 0);
}

} // namespace pikodane::test
