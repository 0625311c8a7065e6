// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "cp932_system.h"

#include <QChar>

#include <algorithm>
#include <string>

#include "win32.h"

namespace pikodane {

namespace {

constexpr UINT codePage932 = 932;

// WC_NO_BEST_FIT_CHARS keeps Windows from writing a look-alike (¥ as 0x5C, ① as 1 ...)
// for a character that code page 932 lacks: only characters that read back as
// themselves are written, and for any other the default character is put in and
// `usedDefault` set, which is how a missing character is told from a real '?'.
std::optional<QByteArray> encodePiece(const wchar_t *units, int length)
{
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(codePage932, WC_NO_BEST_FIT_CHARS, units, length,
                                           nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    usedDefault = FALSE;
    const int written = WideCharToMultiByte(codePage932, WC_NO_BEST_FIT_CHARS, units, length,
                                            bytes.data(), needed, nullptr, &usedDefault);
    if (written != needed || usedDefault)
        return std::nullopt;
    return bytes;
}

} // namespace

bool hasSystemCp932()
{
    return IsValidCodePage(codePage932) != FALSE;
}

std::optional<QByteArray> encodeSystemCp932(QStringView text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows strings are UTF-16");
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    QByteArray bytes;
    // WideCharToMultiByte counts in int; a piece never ends between the two halves of a
    // surrogate pair.
    constexpr qsizetype pieceLimit = qsizetype{1} << 20;
    for (qsizetype done = 0; done < text.size();) {
        qsizetype length = std::min(text.size() - done, pieceLimit);
        if (done + length < text.size() &&
            QChar::isHighSurrogate(text[done + length - 1].unicode()))
            --length;
        const std::optional<QByteArray> piece = encodePiece(units + done, static_cast<int>(length));
        if (!piece)
            return std::nullopt;
        bytes += *piece;
        done += length;
    }
    return bytes;
}

std::optional<QString> decodeSystemCp932(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage932, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0)
        return std::nullopt;
    std::wstring units(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage932, 0, bytes.data(), size, units.data(), needed) != needed)
        return std::nullopt;
    return QString::fromStdWString(units);
}

} // namespace pikodane
