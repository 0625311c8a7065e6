// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "logline.h"

namespace pikodane {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString logDateText(QDate date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()));
}

QString logTimeText(QTime time)
{
    return QStringLiteral("%1:%2:%3")
        .arg(QString::number(time.hour()), twoDigits(time.minute()), twoDigits(time.second()));
}

QString logLine(const std::array<QString, 6> &boxes, const QString &note, const QDateTime &now)
{
    Q_ASSERT(now.isValid());
    const QDate date = now.date();
    const QTime time = now.time();
    QString line =
        QStringLiteral("日付：") + logDateText(date) + logTimeText(time) + QStringLiteral("番号：");
    for (const QString &box : boxes) {
        line += box;
        line += u',';
    }
    line += note;
    line += u"\r\n";
    return line;
}

std::optional<UnsavableCharacter> firstUnsavable(QStringView field)
{
    std::optional<UnsavableCharacter> unsavable = encodeCp932(field).unsavable;
    const qsizetype end = unsavable ? unsavable->position : field.size();
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = field[i].unicode();
        if (c == u'\r' || c == u'\n')
            return UnsavableCharacter{c, UnsavableCharacter::Reason::ControlCharacter, i};
    }
    return unsavable;
}

} // namespace pikodane
