// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>

namespace pikodane {

// A failure that the platform layer makes up on purpose while an object of this class
// lives, so that tests can check what happens when the system fails halfway through a
// read or an append. Only tests make one; they nest, the innermost in force.
template<typename Fault> class ScopedFault
{
public:
    explicit ScopedFault(const Fault &fault)
        : m_previous(inForce())
    {
        inForce() = fault;
    }
    ~ScopedFault() { inForce() = m_previous; }
    ScopedFault(const ScopedFault &) = delete;
    ScopedFault &operator=(const ScopedFault &) = delete;

    // The fault in force; none unless a test has made one.
    [[nodiscard]] static const std::optional<Fault> &current() { return inForce(); }

private:
    // The program has one thread, so a plain variable is enough.
    static std::optional<Fault> &inForce()
    {
        static std::optional<Fault> fault;
        return fault;
    }

    std::optional<Fault> m_previous;
};

} // namespace pikodane
