// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Holds the lock that every save takes on the log, as another copy's save does, through a
// file of its own (flock on POSIX, LockFileEx on Windows), and releases it after `hold`.
// system_posix.cpp and system_win.cpp implement it; the build picks one.

#include <QString>

#include <chrono>
#include <memory>

namespace pikodane::test {

class LockHolder
{
public:
    LockHolder(const QString &path, std::chrono::milliseconds hold);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // Whether the lock was taken.
    [[nodiscard]] bool locked() const;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

} // namespace pikodane::test
