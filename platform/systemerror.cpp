// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemerror.h"

namespace pikodane {

QString systemErrorDetail(int code)
{
    return QStringLiteral("エラーコード：") + systemErrorName(code);
}

} // namespace pikodane
