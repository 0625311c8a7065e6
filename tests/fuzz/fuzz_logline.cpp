// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Fuzz target: any six box texts, note and moment as the save command would take them.
// Whatever the text, the save either refuses it naming a character that is really there,
// or writes bytes that read back, as Shift_JIS, to the line with its Windows forms, with no
// substitute bytes and exactly one line end, CR LF, at the end.
//
// Input: byte 0 picks the text's form (even: UTF-8, odd: UTF-16 little-endian, where lone
// surrogates can occur); bytes 1-3 the day and 4-6 the second of the moment; the rest is
// the text, cut into the six boxes and the note at each U+001F.

#include "cp932.h"
#include "logline.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pikodane;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

unsigned threeBytes(const std::uint8_t *p)
{
    return p[0] | (unsigned{p[1]} << 8U) | (unsigned{p[2]} << 16U);
}

// The character that starts at `position` in `text`, joining a surrogate pair.
char32_t characterAt(QStringView text, qsizetype position)
{
    const char16_t c = text[position].unicode();
    if (QChar::isHighSurrogate(c) && position + 1 < text.size() &&
        QChar::isLowSurrogate(text[position + 1].unicode()))
        return QChar::surrogateToUcs4(c, text[position + 1].unicode());
    return c;
}

void checkRefusal(QStringView text, const UnsavableCharacter &unsavable)
{
    check(unsavable.position >= 0 && unsavable.position < text.size(),
          "the refused character lies inside the text");
    check(characterAt(text, unsavable.position) == unsavable.code,
          "the refused character is the one at its position");
    const QString one = text.sliced(unsavable.position, unsavable.code > 0xFFFF ? 2 : 1).toString();
    switch (unsavable.reason) {
    case UnsavableCharacter::Reason::LoneSurrogate:
        check(QChar::isSurrogate(unsavable.code), "a lone surrogate is a surrogate");
        break;
    case UnsavableCharacter::Reason::ControlCharacter:
        check(unsavable.code < 0x20 || unsavable.code == 0x7F, "a control character is one");
        check(unsavable.code != U'\t', "tab is kept");
        break;
    case UnsavableCharacter::Reason::NotInCodePage:
        check(encodeCp932(one).unsavable.has_value(),
              "a character said to be missing from the code page is refused alone too");
        break;
    }
}

// Two-byte codes of code page 932 start with 0x81-0x9F or 0xE0-0xFC.
bool hasSubstitute(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
            if (i + 1 < bytes.size() && lead == 0xFC &&
                static_cast<unsigned char>(bytes[i + 1]) == 0xFC)
                return true;
            ++i;
        }
    }
    return false;
}

void checkEncoded(const QString &text, const Cp932Text &encoded)
{
    check(!encoded.converterMissing, "this Qt has the code page 932 converter");
    if (encoded.unsavable) {
        check(encoded.bytes.isEmpty(), "no bytes when refused");
        checkRefusal(text, *encoded.unsavable);
        return;
    }
    check(!hasSubstitute(encoded.bytes), "no substitute bytes");
    QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    const QString back = decoder.decode(encoded.bytes);
    check(!decoder.hasError(), "the bytes decode without error");
    const QString expected = foldToWindowsForms(text);
    check(back == expected, "the bytes decode to the text in Windows forms");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 7)
        return 0;
    const bool utf16 = (data[0] & 1U) != 0;
    const QDate date = QDate(1, 1, 1).addDays(threeBytes(data + 1) % 3652059);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(threeBytes(data + 4) % 86400));
    const QDateTime now(date, time);
    const auto *text = reinterpret_cast<const char *>(data + 7);
    const auto length = static_cast<qsizetype>(size - 7);
    const QString input = utf16 ? QString(reinterpret_cast<const QChar *>(text), length / 2)
                                : QString::fromUtf8(text, length);
    const QStringList parts = input.split(QChar(0x1F));
    std::array<QString, 6> boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = parts.value(static_cast<qsizetype>(i));
    const QString noteText = parts.value(6);

    static const QRegularExpression dateForm(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    static const QRegularExpression timeForm(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    check(dateForm.match(logDateText(date)).hasMatch(), "the date is yyyy/mm/dd");
    check(timeForm.match(logTimeText(time)).hasMatch(), "the time is h:mm:ss");
    check(QDate::fromString(logDateText(date), QStringLiteral("yyyy/MM/dd")) == date,
          "the date reads back");
    check(QTime::fromString(logTimeText(time), QStringLiteral("H:mm:ss")) == time,
          "the time reads back");

    // Every field checked alone, then the whole line encoded, then the save's own path,
    // which encodes each field once: all three agree.
    bool savable = true;
    int firstRefused = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (const auto unsavable = firstUnsavable(boxes[i])) {
            checkRefusal(boxes[i], *unsavable);
            savable = false;
            if (firstRefused < 0)
                firstRefused = static_cast<int>(i);
        }
    }
    if (const auto unsavable = firstUnsavable(noteText)) {
        checkRefusal(noteText, *unsavable);
        savable = false;
        if (firstRefused < 0)
            firstRefused = 6;
    }
    const LogLineBytes saved = encodeLogLine(boxes, noteText, now);
    check(saved.unsavable.has_value() == !savable, "the save refuses what a field check refuses");
    if (saved.unsavable)
        check(saved.unsavable->field == firstRefused, "the save names the first refused field");

    const QString line = logLine(boxes, noteText, now);
    const Cp932Text encoded = encodeCp932(line);
    checkEncoded(line, encoded);
    if (savable) {
        check(!encoded.unsavable.has_value(), "a line of savable fields is encoded");
        check(encoded.bytes.endsWith("\r\n"), "the line ends with CR LF");
        // cppcheck 2.17 takes the CR LF at the end for the only CR; it need not be.
        // cppcheck-suppress knownConditionTrueFalse
        check(encoded.bytes.count('\n') == 1 && encoded.bytes.count('\r') == 1,
              "exactly one line end");
        check(saved.bytes == encoded.bytes, "the save writes the line's bytes");
    }
    return 0;
}
