// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "processsettings.h"

namespace pikodane {

// A Windows program is not ended by a signal: nothing to hold.
struct PoliteEndsHeld::Held
{
};

PoliteEndsHeld::PoliteEndsHeld() = default;
PoliteEndsHeld::~PoliteEndsHeld() = default;

void ignoreFileSizeLimitSignal()
{
    // Windows has no such signal: a file that cannot grow gives ERROR_FILE_TOO_LARGE.
}

} // namespace pikodane
