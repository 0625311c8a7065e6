// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Root reads, searches and writes any file whatever its permissions, so a test of a
// refused permission would pass vacuously as root (and CI runs as root). While an object
// of this class lives, the calling thread has lost that power: file permissions apply to
// it as to any user. Without root, or off Linux, it changes nothing.
// permissions_linux.cpp and permissions_other.cpp implement it; the build picks one.

#include <memory>

class WithoutFilePermissionOverride
{
public:
    WithoutFilePermissionOverride();
    ~WithoutFilePermissionOverride();
    WithoutFilePermissionOverride(const WithoutFilePermissionOverride &) = delete;
    WithoutFilePermissionOverride &operator=(const WithoutFilePermissionOverride &) = delete;

private:
    struct Saved; // what to give back at the end
    std::unique_ptr<Saved> m_saved;
};
