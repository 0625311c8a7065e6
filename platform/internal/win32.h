// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// <windows.h> as the platform layer's Windows files take it: without the min and max
// macros, which would break std::min and std::max, and without the rarely used parts;
// with the codes that the Windows SDK defines and MinGW-w64's headers lack.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// ERROR_DISK_QUOTA_EXCEEDED: "the storage quota was exceeded".
inline constexpr DWORD pikodaneDiskQuotaExceeded = 1295;
