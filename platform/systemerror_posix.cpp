// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemerror.h"

#include <array>
#include <cerrno>
#include <utility>

namespace pikodane {

QString systemErrorName(int code)
{
    static constexpr std::array names{
        std::pair{EPERM, "EPERM"},
        std::pair{ENOENT, "ENOENT"},
        std::pair{EINTR, "EINTR"},
        std::pair{EIO, "EIO"},
        std::pair{ENXIO, "ENXIO"},
        std::pair{EBADF, "EBADF"},
        std::pair{EAGAIN, "EAGAIN"},
        std::pair{ENOMEM, "ENOMEM"},
        std::pair{EACCES, "EACCES"},
        std::pair{EBUSY, "EBUSY"},
        std::pair{EEXIST, "EEXIST"},
        std::pair{ENODEV, "ENODEV"},
        std::pair{ENOTDIR, "ENOTDIR"},
        std::pair{EISDIR, "EISDIR"},
        std::pair{EINVAL, "EINVAL"},
        std::pair{ENFILE, "ENFILE"},
        std::pair{EMFILE, "EMFILE"},
        std::pair{ETXTBSY, "ETXTBSY"},
        std::pair{EFBIG, "EFBIG"},
        std::pair{ENOSPC, "ENOSPC"},
        std::pair{ESPIPE, "ESPIPE"},
        std::pair{EROFS, "EROFS"},
        std::pair{EPIPE, "EPIPE"},
        std::pair{ENAMETOOLONG, "ENAMETOOLONG"},
        std::pair{ELOOP, "ELOOP"},
        std::pair{EOVERFLOW, "EOVERFLOW"},
        std::pair{EDQUOT, "EDQUOT"},
        std::pair{ESTALE, "ESTALE"},
        std::pair{EWOULDBLOCK, "EWOULDBLOCK"},
        std::pair{ENOLCK, "ENOLCK"},
    };
    for (const auto &[value, name] : names) {
        if (value == code)
            return QString::fromLatin1(name);
    }
    return QString::number(code);
}

} // namespace pikodane
