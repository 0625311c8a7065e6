// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemerror.h"

#include <array>
#include <utility>

#include "win32.h"

namespace pikodane {

QString systemErrorName(int code)
{
    static constexpr std::array names{
        std::pair{ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND"},
        std::pair{ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND"},
        std::pair{ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED"},
        std::pair{ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE"},
        std::pair{ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY"},
        std::pair{ERROR_INVALID_DRIVE, "ERROR_INVALID_DRIVE"},
        std::pair{ERROR_WRITE_PROTECT, "ERROR_WRITE_PROTECT"},
        std::pair{ERROR_NOT_READY, "ERROR_NOT_READY"},
        std::pair{ERROR_WRITE_FAULT, "ERROR_WRITE_FAULT"},
        std::pair{ERROR_READ_FAULT, "ERROR_READ_FAULT"},
        std::pair{ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION"},
        std::pair{ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION"},
        std::pair{ERROR_HANDLE_DISK_FULL, "ERROR_HANDLE_DISK_FULL"},
        std::pair{ERROR_DISK_FULL, "ERROR_DISK_FULL"},
        std::pair{ERROR_INVALID_NAME, "ERROR_INVALID_NAME"},
        std::pair{ERROR_BAD_FILE_TYPE, "ERROR_BAD_FILE_TYPE"},
        std::pair{ERROR_FILE_TOO_LARGE, "ERROR_FILE_TOO_LARGE"},
        std::pair{ERROR_IO_DEVICE, "ERROR_IO_DEVICE"},
        std::pair{ERROR_CANT_RESOLVE_FILENAME, "ERROR_CANT_RESOLVE_FILENAME"},
        std::pair{ERROR_DIRECTORY, "ERROR_DIRECTORY"},
    };
    for (const auto &[value, name] : names) {
        if (static_cast<DWORD>(value) == static_cast<DWORD>(code))
            return QString::fromLatin1(name);
    }
    return QString::number(code);
}

} // namespace pikodane
