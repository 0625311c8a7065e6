// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Systems other than Linux: there is no power to drop here, so nothing changes.

#include "withoutpermissionoverride.h"

struct WithoutFilePermissionOverride::Saved
{
};

WithoutFilePermissionOverride::WithoutFilePermissionOverride() = default;

WithoutFilePermissionOverride::~WithoutFilePermissionOverride() = default;
