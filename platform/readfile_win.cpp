// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "readfile.h"

#include <QDir>

#include <algorithm>

#include "win32.h"

namespace pikodane {

namespace {

// Reads at most the first maxBytes bytes of a file on a disk and turns a failed open, a handle of
// another type or a failed read into a reason with its system code. The steps run in that order,
// and a failure at one skips the rest. Once the file is open, a failure is kept in a local
// variable so that the handle is closed before it is returned; no value means success.
int codeOf(DWORD error)
{
    return static_cast<int>(error);
}

// The code comes in as an argument because the attribute lookup below can overwrite the thread's
// last error.
ReadFailure openFailure(const std::wstring &path, DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return {ReadProblem::Missing, codeOf(error)};
    case ERROR_ACCESS_DENIED: {
        // Windows says "access denied" for a folder too.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed lookup
        // would pass for a folder.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return {ReadProblem::IsFolder, codeOf(error)};
        return {ReadProblem::NoReadPermission, codeOf(error)};
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return {ReadProblem::InUse, codeOf(error)};
    case ERROR_CANT_RESOLVE_FILENAME: // symbolic links in a circle
        return {ReadProblem::LinkLoop, codeOf(error)};
    case ERROR_DIRECTORY:
        return {ReadProblem::NotAFolder, codeOf(error)};
    default:
        return {ReadProblem::Other, codeOf(error)};
    }
}

ReadProblem problemOfType(DWORD type)
{
    return type == FILE_TYPE_PIPE ? ReadProblem::IsPipe : ReadProblem::IsDevice;
}

} // namespace

std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                         QByteArray &contents)
{
    contents.clear();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Others may go on reading and writing the file, as an editor that keeps it open does.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return openFailure(name, GetLastError());

    std::optional<ReadFailure> failure;
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        failure = ReadFailure{problemOfType(type), 0};
    } else {
        contents.resize(maxBytes);
        qsizetype total = 0;
        const std::optional<ReadFault> &fault = readFault();
        while (total < maxBytes) {
            DWORD got = 0;
            // ReadFile counts in a DWORD; the cap keeps the cast below lossless, and a larger rest
            // is read in further rounds.
            qsizetype room = std::min<qsizetype>(maxBytes - total, 1 << 30);
            if (fault) {
                if (fault->bytesBeforeFailure <= total) {
                    failure = ReadFailure{ReadProblem::ReadError, codeOf(ERROR_IO_DEVICE)};
                    break;
                }
                // With bytesBeforeFailure at 10, the first round asks for at most 10 bytes and the
                // check above fails the round that starts at 10. A file of 5 bytes ends first and
                // succeeds.
                room = std::min<qsizetype>(room, fault->bytesBeforeFailure - total);
            }
            const auto wanted = static_cast<DWORD>(room);
            if (!ReadFile(file, contents.data() + total, wanted, &got, nullptr)) {
                failure = ReadFailure{ReadProblem::ReadError, codeOf(GetLastError())};
                break;
            }
            if (got == 0)
                break;
            total += static_cast<qsizetype>(got);
        }
        // A failure drops the bytes already read, so the caller never gets a partial start along
        // with an error.
        contents.resize(failure ? 0 : total);
    }
    CloseHandle(file);
    return failure;
}

} // namespace pikodane
