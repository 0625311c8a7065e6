// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// What stands at a path, or is open: the one word for it that the platform layer, its
// failures and the messages share.

namespace pikodane {

enum class FileType
{
    Regular, // a plain file on a disk
    Folder,
    Pipe,
    Socket,
    Device, // a terminal, a disk, /dev/null and the like
    Other,
};

} // namespace pikodane
