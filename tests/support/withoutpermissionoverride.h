// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Root reads, searches and writes any file whatever its permissions, so a test of a
// refused permission would pass vacuously as root (and CI runs as root). While an object
// of this class lives, the calling thread has lost that power: file permissions apply to
// it as to any user. Without root, or off Linux, it changes nothing.

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

class WithoutFilePermissionOverride
{
public:
    WithoutFilePermissionOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        std::copy(std::begin(m_saved), std::end(m_saved), std::begin(m_reduced));
        const auto mask = ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_reduced[0].effective &= mask;
        m_active = ::syscall(SYS_capset, &m_header, m_reduced) == 0;
    }
    ~WithoutFilePermissionOverride()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFilePermissionOverride(const WithoutFilePermissionOverride &) = delete;
    WithoutFilePermissionOverride &operator=(const WithoutFilePermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3]{};
    __user_cap_data_struct m_reduced[_LINUX_CAPABILITY_U32S_3]{};
    bool m_active = false;
};
#else
class WithoutFilePermissionOverride
{
};
#endif
