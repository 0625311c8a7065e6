// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appendfile.h"

namespace pikodane {

namespace {

// The program has one thread, so a plain variable is enough.
std::optional<AppendFault> &faultInForce()
{
    static std::optional<AppendFault> fault;
    return fault;
}

} // namespace

const std::optional<AppendFault> &appendFault()
{
    return faultInForce();
}

ScopedAppendFault::ScopedAppendFault(AppendFault fault)
    : m_previous(faultInForce())
{
    faultInForce() = fault;
}

ScopedAppendFault::~ScopedAppendFault()
{
    faultInForce() = m_previous;
}

} // namespace pikodane
