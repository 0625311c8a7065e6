// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "cp932.h"

#include "cp932_system.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <utility>

namespace pikodane {

namespace {

// ICU's name for code page 932 with the mappings Windows uses (① is 0x8740, ～ U+FF5E is
// 0x8160, ...).
constexpr const char *codePage932 = "Shift_JIS";

// The input-method character and the Windows character of the same look that takes
// its place. The first seven are those that glibc's CP932 converter folds onto the
// codes Windows writes; ¥ and ‾ are the two JIS X 0201 characters that code page 932
// keeps at 0x5C and 0x7E, where Japanese fonts draw them.
struct Fold
{
    char16_t from;
    char16_t to;
};
constexpr Fold folds[] = {
    {u'\u301C', u'\uFF5E'}, // 〜 WAVE DASH -> ～ FULLWIDTH TILDE (0x8160)
    {u'\u2212', u'\uFF0D'}, // − MINUS SIGN -> － FULLWIDTH HYPHEN-MINUS (0x817C)
    {u'\u2016', u'\u2225'}, // ‖ DOUBLE VERTICAL LINE -> ∥ PARALLEL TO (0x8161)
    {u'\u2014', u'\u2015'}, // — EM DASH -> ― HORIZONTAL BAR (0x815C)
    {u'\u00A2', u'\uFFE0'}, // ¢ -> ￠ (0x8191)
    {u'\u00A3', u'\uFFE1'}, // £ -> ￡ (0x8192)
    {u'\u00AC', u'\uFFE2'}, // ¬ -> ￢ (0x81CA)
    {u'\u00A5', u'\u005C'}, // ¥ YEN SIGN -> 0x5C
    {u'\u203E', u'\u007E'}, // ‾ OVERLINE -> 0x7E
};

// Control characters that the log keeps: tab, and the line end it writes itself. ICU
// maps 0x1A, 0x1C and 0x7F differently from Windows, and the others have no place in a
// line of text, so they are refused rather than written.
bool isRefusedControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c == 0x7F;
}

// The first lone surrogate or refused control character in `text`.
std::optional<UnsavableCharacter> firstMalformed(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return UnsavableCharacter{c, UnsavableCharacter::Reason::LoneSurrogate, i};
        if (isRefusedControl(c))
            return UnsavableCharacter{c, UnsavableCharacter::Reason::ControlCharacter, i};
    }
    return std::nullopt;
}

// The characters that Windows' own converter (WideCharToMultiByte with
// WC_NO_BEST_FIT_CHARS) writes and ICU refuses: U+0080 and U+F8F0 to U+F8F3, as the bare
// bytes 0x80, 0xA0 and 0xFD to 0xFF, which are no Shift_JIS at all. For every other code
// point both write the same bytes or both refuse it (compared over all of Unicode), once
// ICU's one look-alike (below) is refused too. (0x1A, 0x1C and 0x7F differ as well, but no
// converter sees them: they are refused before.)
bool isWrittenOnlyByWindows(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x80 || (u >= 0xF8F0 && u <= 0xF8F3);
}

// Which converter turns text into code page 932 bytes.
enum class Converter
{
    Icu,    // Qt's, where Qt is built with ICU (Linux distributions, many Qt builds)
    System, // the operating system's own (Windows), for a Qt built without ICU
    None,
};

// The one place where the converter is chosen: once, on the first use, since the
// converters there are do not change while the program runs.
Converter chosenConverter()
{
    static const Converter chosen = [] {
        if (QStringEncoder(codePage932, QStringEncoder::Flag::Stateless).isValid())
            return Converter::Icu;
        if (hasSystemCp932())
            return Converter::System;
        return Converter::None;
    }();
    return chosen;
}

// `text`, which holds no lone surrogate, through `converter`; nullopt when a character
// has no code in code page 932.
std::optional<QByteArray> encodeWith(Converter converter, QStringView text)
{
    switch (converter) {
    case Converter::Icu: {
        QStringEncoder encoder(codePage932, QStringEncoder::Flag::Stateless);
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        // ICU writes a few characters as the code of another one (private-use U+F86F as
        // № 0x8782), which Windows refuses: what does not read back as itself is refused,
        // so that nothing is ever saved as a different character.
        QStringDecoder decoder(codePage932, QStringDecoder::Flag::Stateless);
        const QString back = decoder.decode(bytes);
        if (decoder.hasError() || back != text)
            return std::nullopt;
        return bytes;
    }
    case Converter::System:
        return encodeLikeIcu(text, encodeSystemCp932);
    case Converter::None:
        break;
    }
    return std::nullopt;
}

// The first character of `text`, which holds no lone surrogate, that code page 932 has
// no code for. Only called once `converter` has refused the text as a whole.
std::optional<UnsavableCharacter> firstNotInCodePage(Converter converter, QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = QChar::isHighSurrogate(text[i].unicode()) ? 2 : 1;
        const QStringView one = text.sliced(i, length);
        if (!encodeWith(converter, one)) {
            const char32_t code =
                length == 2 ? QChar::surrogateToUcs4(one[0], one[1]) : char32_t{one[0].unicode()};
            return UnsavableCharacter{code, UnsavableCharacter::Reason::NotInCodePage, i};
        }
        i += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> encodeLikeIcu(QStringView text, Cp932Encoder encode)
{
    if (std::any_of(text.begin(), text.end(), isWrittenOnlyByWindows))
        return std::nullopt;
    return encode(text);
}

namespace {

// The character Windows gives for `c`, or `c` itself.
char16_t windowsForm(char16_t c)
{
    const Fold *const fold = std::find_if(std::begin(folds), std::end(folds),
                                          [c](const Fold &f) { return c == f.from; });
    return fold == std::end(folds) ? c : fold->to;
}

} // namespace

QString foldToWindowsForms(QStringView text)
{
    QString folded = text.toString();
    for (QChar &c : folded)
        c = QChar(windowsForm(c.unicode()));
    return folded;
}

Cp932Text encodeCp932(QStringView text)
{
    // Folding changes one UTF-16 unit into one, so positions in `folded` are positions
    // in `text`.
    const QString folded = foldToWindowsForms(text);
    if (auto malformed = firstMalformed(folded))
        return {{}, malformed, false};

    const Converter converter = chosenConverter();
    if (converter == Converter::None)
        return {{}, std::nullopt, true};
    if (std::optional<QByteArray> bytes = encodeWith(converter, folded))
        return {*std::move(bytes), std::nullopt, false};

    auto unsavable = firstNotInCodePage(converter, folded);
    if (!unsavable) // The encoder refused the text as a whole but each character alone.
        unsavable = UnsavableCharacter{0, UnsavableCharacter::Reason::NotInCodePage, 0};
    return {{}, unsavable, false};
}

} // namespace pikodane
