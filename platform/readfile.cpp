// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "readfile.h"

namespace pikodane {

namespace {

// The program has one thread, so a plain variable is enough.
std::optional<ReadFault> &faultInForce()
{
    static std::optional<ReadFault> fault;
    return fault;
}

} // namespace

const std::optional<ReadFault> &readFault()
{
    return faultInForce();
}

ScopedReadFault::ScopedReadFault(ReadFault fault)
    : m_previous(faultInForce())
{
    faultInForce() = fault;
}

ScopedReadFault::~ScopedReadFault()
{
    faultInForce() = m_previous;
}

} // namespace pikodane
