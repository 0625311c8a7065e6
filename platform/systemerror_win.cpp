// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemerror.h"
#include "systemerror_sort.h"
#include "systemfile.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

#include "win32.h"

namespace pikodane {

// Names Windows error codes for messages and sorts them into the reasons why an append, an open or
// a read failed. Where one code covers several causes, the append and open sorters look at the
// path again, so they judge what is there at that later moment. They set type only when they find
// a folder, and otherwise leave the caller's value alone.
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
        // The system's constants and the int argument are both brought to DWORD, the type
        // GetLastError() returns, so that signs play no part in the match.
        if (static_cast<DWORD>(value) == static_cast<DWORD>(code))
            return QString::fromLatin1(name);
    }
    return QString::number(code);
}

} // namespace pikodane

namespace pikodane::sys {

namespace {

int codeOf(DWORD error)
{
    return static_cast<int>(error);
}

} // namespace

AppendProblem appendProblemOf(int error, const QString &path, FileType &type)
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_ACCESS_DENIED: {
        // Windows says "access denied" for a folder and for a file with the read-only
        // attribute too.
        const DWORD attributes = GetFileAttributesW(nativeName(path).c_str());
        // This test comes first because the failure value has every bit set and would otherwise
        // look like a folder.
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD why = GetLastError();
            // "File not found" means that the name is free and its folder could be searched, so
            // what was refused was creating the file. After any other error the cause stays open.
            return why == ERROR_FILE_NOT_FOUND ? AppendProblem::FolderNotWritable
                                               : AppendProblem::AccessDenied;
        }
        // Folders can carry the read-only attribute too, so the kind is settled before that
        // attribute is looked at.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            type = FileType::Folder;
            return AppendProblem::NotAFile;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return AppendProblem::ReadOnlyAttribute;
        return AppendProblem::LogNotWritable;
    }
    case ERROR_PATH_NOT_FOUND:
    // File::openForAppending opens with OPEN_ALWAYS, which creates a missing file, so even "file
    // not found" is put down to the folder.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return AppendProblem::FolderMissing;
    case ERROR_WRITE_PROTECT:
        return AppendProblem::ReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    // File::reserve returns these three codes, and ERROR_FILE_TOO_LARGE, as failures instead of
    // leaving them for the write to show.
    case pikodaneDiskQuotaExceeded:
        return AppendProblem::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return AppendProblem::TooLarge;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

ReadProblem openProblemOf(int error, const QString &path, FileType &type)
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_PATH_NOT_FOUND: {
        // Windows says "path not found" also where the folder above is a file.
        const DWORD attributes = GetFileAttributesW(nativeName(QFileInfo(path).path()).c_str());
        // If C:\a.txt is a file, opening C:\a.txt\b.txt finds a parent without the directory bit
        // and gives NotAFolder. A parent that cannot be looked up gives Missing.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return ReadProblem::NotAFolder;
        return ReadProblem::Missing;
    }
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ReadProblem::Missing;
    case ERROR_ACCESS_DENIED: {
        // Windows says "access denied" for a folder too.
        const DWORD attributes = GetFileAttributesW(nativeName(path).c_str());
        // File::openForReading can open folders and tells them by their handle, so this catches a
        // folder whose open was itself refused.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            type = FileType::Folder;
            return ReadProblem::NotAFile;
        }
        return ReadProblem::NoReadPermission;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ReadProblem::InUse;
    case ERROR_CANT_RESOLVE_FILENAME: // symbolic links in a circle
        return ReadProblem::LinkLoop;
    case ERROR_DIRECTORY:
        return ReadProblem::NotAFolder;
    default:
        return ReadProblem::Other;
    }
}

// The parameters serve the POSIX version, which uses them to pick out SystemFile; here
// File::isMadeUpBySystem always answers false, and every failed read is a ReadError.
ReadProblem readProblemOf(int error, bool madeUpBySystem)
{
    static_cast<void>(error);
    static_cast<void>(madeUpBySystem);
    return ReadProblem::ReadError;
}

// This function and the two below return codes that the table in systemErrorName knows, so a
// message shows a name and not a number.
int ioErrorCode()
{
    return codeOf(ERROR_IO_DEVICE);
}

// appendProblemOf sorts this code as DiskFull, while those of ioErrorCode and zeroWriteCode fall
// through to Other.
int diskFullCode()
{
    return codeOf(ERROR_DISK_FULL);
}

int zeroWriteCode()
{
    return codeOf(ERROR_WRITE_FAULT);
}

} // namespace pikodane::sys
