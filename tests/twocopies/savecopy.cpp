// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// One copy of the program saving in a tight loop, for tst_twocopies: saves `count` draws
// to seve.txt in the working folder and writes, for each, what the save reported to
// `report`, one line each: "<copy> <save> ok", or "<copy> <save> failed <message>" with
// the message's line breaks as " / ".
//   savecopy <copy 1-9> <count> <report>

#include "savecommand.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <array>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: savecopy <copy 1-9> <count> <report>\n", stderr);
        return 2;
    }
    const QString copy = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    QByteArray report;
    for (int save = 0; save < count; ++save) {
        const std::array<QString, 6> boxes{copy,
                                           QString::number(save),
                                           QStringLiteral("3"),
                                           QStringLiteral("4"),
                                           QStringLiteral("5"),
                                           QStringLiteral("6")};
        const std::optional<QString> message = pikodane::saveCommand(
            boxes, QStringLiteral("二つのコピーが同時に保存します").repeated(8),
            QDateTime::currentDateTime(), pikodane::logFilePath());
        report += (copy + u' ' + QString::number(save)).toUtf8();
        if (message)
            report += " failed " + QString(*message).replace(u'\n', QStringLiteral(" / ")).toUtf8();
        else
            report += " ok";
        report += '\n';
    }
    QFile out(QFile::decodeName(argv[3]));
    if (!out.open(QIODevice::WriteOnly) || out.write(report) != report.size()) {
        std::fputs("savecopy: cannot write the report\n", stderr);
        return 1;
    }
    return 0;
}
