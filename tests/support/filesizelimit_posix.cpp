// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "filesizelimit.h"

#include <sys/resource.h>

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return;
    m_savedSoft = saved.rlim_cur;
    m_savedHard = saved.rlim_max;
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    m_valid = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_valid)
        return;
    const rlimit saved{static_cast<rlim_t>(m_savedSoft), static_cast<rlim_t>(m_savedHard)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
}
