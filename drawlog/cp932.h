// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace pikodane {

// A character that cannot go into the log, and why.
struct UnsavableCharacter
{
    enum class Reason
    {
        NotInCodePage,    // code page 932 has no code for it (emoji, Korean, ...)
        ControlCharacter, // a line break or another control character other than tab
        LoneSurrogate,    // half of a surrogate pair without its other half
    };
    char32_t code = 0; // the code point; for a lone surrogate, the surrogate itself
    Reason reason = Reason::NotInCodePage;
    qsizetype position = 0; // index of its first UTF-16 unit in the text given
};

struct Cp932Text
{
    QByteArray bytes; // the text in code page 932; empty when `unsavable` is set
    std::optional<UnsavableCharacter> unsavable; // the first character that cannot be saved
    // Neither this Qt (built without ICU) nor the system has a code page 932 converter:
    // nothing was encoded.
    bool converterMissing = false;
};

// Replaces the characters that input methods on Linux give where Windows gives another
// one of the same look with the one Windows gives, so that they are saved as Windows
// saves them: 〜 U+301C, − U+2212, ‖ U+2016, — U+2014, ¢ U+00A2, £ U+00A3, ¬ U+00AC,
// ¥ U+00A5 and ‾ U+203E. Every other character is kept.
[[nodiscard]] QString foldToWindowsForms(QStringView text);

// `text` in code page 932 (Shift_JIS as Windows writes it), after foldToWindowsForms.
// Nothing is ever replaced by a substitute: if one character cannot be saved, no bytes
// are given and `unsavable` names the first such character. Refused besides the
// characters code page 932 lacks: lone surrogates, and control characters other than
// tab, CR and LF.
[[nodiscard]] Cp932Text encodeCp932(QStringView text);

// A converter to code page 932 that gives nullopt when a character has no code.
using Cp932Encoder = std::optional<QByteArray> (*)(QStringView text);

// `text`, which holds no lone surrogate, through `encode`, the system's converter, except
// that the few characters only that converter writes are refused, as ICU refuses them.
// encodeCp932 uses it where Qt has no ICU; tests give it a stand-in for the system's
// converter.
[[nodiscard]] std::optional<QByteArray> encodeLikeIcu(QStringView text, Cp932Encoder encode);

} // namespace pikodane
