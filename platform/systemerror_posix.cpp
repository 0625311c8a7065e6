// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemerror.h"
#include "systemerror_sort.h"
#include "systemfile.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace pikodane::sys {

namespace {

// Whether the file at `name` has the attribute that forbids any change to it (chattr +i),
// which no permission can lift. Such a file can still be opened for reading.
bool isImmutable(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool immutable =
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
    ::close(fd);
    return immutable;
}

} // namespace

AppendProblem appendProblemOf(int error, const QString &path, FileType &type)
{
    switch (error) {
    case EISDIR:
        type = FileType::Folder;
        return AppendProblem::NotAFile;
    case ENOENT:
    case ENOTDIR:
        return AppendProblem::FolderMissing;
    case EACCES:
    case EPERM: {
        const QByteArray name = QFile::encodeName(path);
        if (::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0) {
            // Nothing at the name: the folder refused the new file. Any other error: a
            // folder on the way may not be searched, and which one is not known.
            return errno == ENOENT ? AppendProblem::FolderNotWritable : AppendProblem::AccessDenied;
        }
        if (isImmutable(name))
            return AppendProblem::Immutable;
        // The last byte is read, so a file that may only be written cannot be appended to.
        if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 &&
            ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0)
            return AppendProblem::NoReadPermission;
        return AppendProblem::LogNotWritable;
    }
    case EROFS:
        return AppendProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return AppendProblem::DiskFull;
    case EFBIG:
        return AppendProblem::TooLarge;
    case ENXIO:
        type = FileType::Other;
        return AppendProblem::NotAFile;
    case ETXTBSY:
    case EWOULDBLOCK: // a lease that another program holds
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

ReadProblem openProblemOf(int error, const QString &path, FileType &type)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    switch (error) {
    case ENOENT: // nothing there, unless a link to nothing is
        if (::lstat(name.constData(), &info) == 0)
            return ReadProblem::BrokenLink;
        return ReadProblem::Missing;
    case ENOTDIR:
        return ReadProblem::NotAFolder;
    case ELOOP:
        return ReadProblem::LinkLoop;
    case EACCES:
    case EPERM:
        // The file itself can be looked at only when every folder on the way may be searched.
        if (::stat(name.constData(), &info) == 0)
            return ReadProblem::NoReadPermission;
        return ReadProblem::FolderNotSearchable;
    case ENXIO: // a socket, or a device without its driver
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            type = typeOfMode(info.st_mode);
            return ReadProblem::NotAFile;
        }
        return ReadProblem::Other;
    case EWOULDBLOCK: // a lease that another program holds
    case ETXTBSY:
        return ReadProblem::InUse;
    default:
        return ReadProblem::Other;
    }
}

ReadProblem readProblemOf(int error, bool madeUpBySystem)
{
    // A plain file on a disk never answers a read with these: the files that the system
    // makes up do (/proc/self/mem, /proc/self/pagemap, /proc/kmsg, ...).
    if (error == EINVAL || error == EWOULDBLOCK)
        return ReadProblem::SystemFile;
    if (error == EIO && madeUpBySystem)
        return ReadProblem::SystemFile;
    return ReadProblem::ReadError;
}

int ioErrorCode()
{
    return EIO;
}

int diskFullCode()
{
    return ENOSPC;
}

int zeroWriteCode()
{
    return EIO;
}

} // namespace pikodane::sys
