// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "logline.h"

#include <cstddef>

namespace pikodane {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A text of the line and whether it is one the user typed (0 to 5 a box, 6 the note) or
// one of the line's fixed parts (-1).
struct Piece
{
    QStringView text;
    int field = -1;
};

constexpr int noteField = 6;

// The line as its pieces, in order; `prefix` holds the date and the time, and lives as
// long as the pieces are used.
std::array<Piece, 15> linePieces(const std::array<QString, 6> &boxes, const QString &note,
                                 const QString &prefix)
{
    static constexpr QStringView comma = u",";
    static constexpr QStringView lineEnd = u"\r\n";
    std::array<Piece, 15> pieces;
    std::size_t n = 0;
    pieces[n++] = {prefix, -1};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        pieces[n++] = {boxes[i], static_cast<int>(i)};
        pieces[n++] = {comma, -1};
    }
    pieces[n++] = {note, noteField};
    pieces[n++] = {lineEnd, -1};
    return pieces;
}

QString linePrefix(const QDateTime &now)
{
    Q_ASSERT(now.isValid());
    return QStringLiteral("日付：") + logDateText(now.date()) + logTimeText(now.time()) +
           QStringLiteral("番号：");
}

// `field` in code page 932, refused as well for a line break before the first character
// the encoder refuses.
Cp932Text encodeField(QStringView field)
{
    Cp932Text encoded = encodeCp932(field);
    const qsizetype end = encoded.unsavable ? encoded.unsavable->position : field.size();
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = field[i].unicode();
        if (c == u'\r' || c == u'\n')
            return {
                {}, UnsavableCharacter{c, UnsavableCharacter::Reason::ControlCharacter, i}, false};
    }
    return encoded;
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
    const QString prefix = linePrefix(now);
    QString line;
    for (const Piece &piece : linePieces(boxes, note, prefix))
        line += piece.text;
    return line;
}

std::optional<UnsavableCharacter> firstUnsavable(QStringView field)
{
    return encodeField(field).unsavable;
}

LogLineBytes encodeLogLine(const std::array<QString, 6> &boxes, const QString &note,
                           const QDateTime &now)
{
    const QString prefix = linePrefix(now);
    LogLineBytes line;
    bool converterMissing = false;
    for (const Piece &piece : linePieces(boxes, note, prefix)) {
        // The fixed parts hold only characters code page 932 has, and the CR LF that the
        // line ends with, so only the texts the user typed are checked for line breaks.
        Cp932Text encoded = piece.field < 0 ? encodeCp932(piece.text) : encodeField(piece.text);
        if (encoded.unsavable) {
            Q_ASSERT(piece.field >= 0);
            return {{}, UnsavableField{piece.field, *encoded.unsavable}, false};
        }
        converterMissing = converterMissing || encoded.converterMissing;
        line.bytes += encoded.bytes;
    }
    if (converterMissing)
        return {{}, std::nullopt, true};
    return line;
}

} // namespace pikodane
