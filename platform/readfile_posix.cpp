// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "readfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pikodane {

namespace {

ReadProblem problemOfKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return ReadProblem::IsFolder;
    if (S_ISFIFO(mode))
        return ReadProblem::IsPipe;
    if (S_ISSOCK(mode))
        return ReadProblem::IsSocket;
    return ReadProblem::IsDevice;
}

// Why open() failed with `error`; looks at the path once more where the code alone does
// not tell.
ReadFailure openFailure(const QByteArray &path, int error)
{
    struct stat info = {};
    switch (error) {
    case ENOENT: // nothing there, unless a link to nothing is
        if (::lstat(path.constData(), &info) == 0)
            return {ReadProblem::BrokenLink, error};
        return {ReadProblem::Missing, error};
    case ENOTDIR:
        return {ReadProblem::NotAFolder, error};
    case ELOOP:
        return {ReadProblem::LinkLoop, error};
    case EACCES:
    case EPERM:
        // The file itself can be looked at only when every folder on the way may be searched.
        if (::stat(path.constData(), &info) == 0)
            return {ReadProblem::NoReadPermission, error};
        return {ReadProblem::FolderNotSearchable, error};
    case ENXIO: // a socket, or a device without its driver
        if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return {problemOfKind(info.st_mode), error};
        return {ReadProblem::Other, error};
    default:
        return {ReadProblem::Other, error};
    }
}

} // namespace

std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                         QByteArray &contents)
{
    contents.clear();
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK a named pipe would wait here for a writer; O_NOCTTY keeps a
    // terminal from becoming the program's own.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openFailure(name, errno);

    std::optional<ReadFailure> failure;
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        failure = ReadFailure{ReadProblem::ReadError, errno};
    } else if (!S_ISREG(info.st_mode)) {
        failure = ReadFailure{problemOfKind(info.st_mode), 0};
    } else {
        contents.resize(maxBytes);
        qsizetype total = 0;
        const std::optional<ReadFault> &fault = readFault();
        while (total < maxBytes) {
            qsizetype wanted = maxBytes - total;
            if (fault) {
                if (fault->bytesBeforeFailure <= total) {
                    failure = ReadFailure{ReadProblem::ReadError, EIO};
                    break;
                }
                wanted = std::min<qsizetype>(wanted, fault->bytesBeforeFailure - total);
            }
            const ssize_t got =
                ::read(fd, contents.data() + total, static_cast<std::size_t>(wanted));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failure = ReadFailure{ReadProblem::ReadError, errno};
                break;
            }
            if (got == 0)
                break;
            total += got;
        }
        contents.resize(failure ? 0 : total);
    }
    ::close(fd); // only read from: nothing to lose, and close must not be retried on EINTR
    return failure;
}

} // namespace pikodane
