// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "cp932_system.h"

// Systems other than Windows have no code page 932 converter that Qt does not already
// reach through ICU.

namespace pikodane {

bool hasSystemCp932()
{
    return false;
}

std::optional<QByteArray> encodeSystemCp932(QStringView /*text*/)
{
    return std::nullopt;
}

std::optional<QString> decodeSystemCp932(QByteArrayView /*bytes*/)
{
    return std::nullopt;
}

} // namespace pikodane
