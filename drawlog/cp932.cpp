#include "drawlog/cp932.h"

#include <QStringEncoder>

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

// The first character of `text`, which holds no lone surrogate, that code page 932 has
// no code for. Only called once the encoder has reported that there is one.
std::optional<UnsavableCharacter> firstNotInCodePage(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = QChar::isHighSurrogate(text[i].unicode()) ? 2 : 1;
        const QStringView one = text.sliced(i, length);
        QStringEncoder encoder(codePage932, QStringEncoder::Flag::Stateless);
        const QByteArray ignored = encoder.encode(one);
        if (encoder.hasError()) {
            const char32_t code =
                length == 2 ? QChar::surrogateToUcs4(one[0], one[1]) : char32_t{one[0].unicode()};
            return UnsavableCharacter{code, UnsavableCharacter::Reason::NotInCodePage, i};
        }
        i += length;
    }
    return std::nullopt;
}

} // namespace

QString foldToWindowsForms(QStringView text)
{
    QString folded = text.toString();
    for (QChar &c : folded) {
        for (const Fold &fold : folds) {
            if (c.unicode() == fold.from) {
                c = QChar(fold.to);
                break;
            }
        }
    }
    return folded;
}

Cp932Text encodeCp932(QStringView text)
{
    // Folding changes one UTF-16 unit into one, so positions in `folded` are positions
    // in `text`.
    const QString folded = foldToWindowsForms(text);
    if (auto malformed = firstMalformed(folded))
        return {{}, malformed, false};

    QStringEncoder encoder(codePage932, QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) // a Qt built without ICU
        return {{}, std::nullopt, true};
    QByteArray bytes = encoder.encode(folded);
    if (!encoder.hasError())
        return {bytes, std::nullopt, false};

    auto unsavable = firstNotInCodePage(folded);
    if (!unsavable) // The encoder refused the text as a whole but each character alone.
        unsavable = UnsavableCharacter{0, UnsavableCharacter::Reason::NotInCodePage, 0};
    return {{}, unsavable, false};
}

} // namespace pikodane
