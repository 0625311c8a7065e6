// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Linux: the thread drops the capabilities that override file permissions, and takes
// them back at the end.

#include "withoutpermissionoverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

struct WithoutFilePermissionOverride::Saved
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

WithoutFilePermissionOverride::WithoutFilePermissionOverride()
{
    auto saved = std::make_unique<Saved>();
    if (::syscall(SYS_capget, &saved->header, saved->data) != 0)
        return;
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3]{};
    std::copy(std::begin(saved->data), std::end(saved->data), std::begin(reduced));
    const auto mask = ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    reduced[0].effective &= mask;
    if (::syscall(SYS_capset, &saved->header, reduced) == 0)
        m_saved = std::move(saved);
}

WithoutFilePermissionOverride::~WithoutFilePermissionOverride()
{
    if (m_saved)
        ::syscall(SYS_capset, &m_saved->header, m_saved->data);
}
