// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The process's file size limit (RLIMIT_FSIZE), for the tests that only run on Unix:
// filesizelimit_posix.cpp implements it, and only Unix builds it.

#include <QtGlobal>

// Lowers the process's file size limit to `bytes` while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    [[nodiscard]] bool valid() const { return m_valid; }

private:
    quint64 m_savedSoft = 0; // the limit before, to give back
    quint64 m_savedHard = 0;
    bool m_valid = false;
};
