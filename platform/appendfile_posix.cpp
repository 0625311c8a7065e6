// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appendfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pikodane {

namespace {

AppendProblem problemOf(int error)
{
    switch (error) {
    case EISDIR:
        return AppendProblem::IsFolder;
    case ENOENT:
    case ENOTDIR:
        return AppendProblem::FolderMissing;
    case EACCES:
    case EPERM:
        return AppendProblem::AccessDenied;
    case EROFS:
        return AppendProblem::ReadOnly;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return AppendProblem::DiskFull;
    case ENXIO: // a pipe that nobody reads
        return AppendProblem::NotRegularFile;
    case ETXTBSY:
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

// strerror in the language of the user's locale; the program has one thread.
QString systemMessageOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

AppendFailure failure(AppendStep step, int error)
{
    AppendFailure f;
    f.step = step;
    f.problem = problemOf(error);
    f.systemError = error;
    f.systemMessage = systemMessageOf(error);
    return f;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        // After a successful sync the data is on the disk; an error from close cannot
        // take it back, and close must not be retried on EINTR.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

// Flushes the file's data and size to the medium. macOS's fsync only reaches the
// drive's cache; F_FULLFSYNC goes further where the file system supports it.
int syncToDisk(int fd)
{
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Makes a newly created file's name durable too; a file system that cannot sync a
// folder loses nothing we could repair, so errors are ignored.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        static_cast<void>(::fsync(fd.get()));
}

// Cuts the file back to `size` after a failed append; records in `f` whether it worked.
void cutBack(int fd, off_t size, AppendFailure &f)
{
    int result = 0;
    const std::optional<AppendFault> &fault = appendFault();
    if (fault && fault->cutBackFails) {
        result = -1;
        errno = EIO;
    } else {
        do {
            result = ::ftruncate(fd, size);
        } while (result < 0 && errno == EINTR);
    }
    if (result < 0) {
        f.unchanged = false;
        f.cutBackMessage = systemMessageOf(errno);
        return;
    }
    static_cast<void>(syncToDisk(fd));
}

} // namespace

std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps a pipe named like the log from blocking the window: opening it
    // with nobody reading fails at once.
    int opened = -1;
    do {
        opened = ::open(name.constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return failure(AppendStep::Open, errno);
    const FileDescriptor fd(opened);

    struct stat status = {};
    if (::fstat(fd.get(), &status) < 0)
        return failure(AppendStep::Open, errno);
    const bool regular = S_ISREG(status.st_mode);
    if (!regular) {
        // A character device (/dev/null, /dev/full) is written like a file; anything
        // else (a pipe, a socket) is no place for the log.
        if (!S_ISCHR(status.st_mode)) {
            AppendFailure f = failure(AppendStep::Open, ENXIO);
            f.problem = AppendProblem::NotRegularFile;
            return f;
        }
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
            return failure(AppendStep::Open, errno);
    }
    const off_t oldSize = regular ? status.st_size : 0;
    const std::optional<AppendFault> &fault = appendFault();

    const qsizetype total = bytes.size();
    qsizetype written = 0;
    while (written < total) {
        // Lines are short; the cap only keeps each call within what write() accepts.
        qsizetype chunk = std::min<qsizetype>(total - written, qsizetype{1} << 30);
        if (fault && fault->step == AppendStep::Write) {
            const qint64 allowed = fault->bytesBeforeFailure - written;
            if (allowed <= 0) {
                AppendFailure f = failure(AppendStep::Write, ENOSPC);
                if (regular && written > 0)
                    cutBack(fd.get(), oldSize, f);
                else
                    f.unchanged = written == 0;
                return f;
            }
            chunk = std::min<qsizetype>(chunk, static_cast<qsizetype>(allowed));
        }
        const ssize_t n = ::write(fd.get(), bytes.data() + written, static_cast<size_t>(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            AppendFailure f = failure(AppendStep::Write, n < 0 ? errno : EIO);
            if (regular && written > 0)
                cutBack(fd.get(), oldSize, f);
            else
                f.unchanged = written == 0;
            return f;
        }
        written += n;
    }

    int synced = 0;
    if (fault && fault->step == AppendStep::Sync) {
        synced = -1;
        errno = EIO;
    } else {
        synced = syncToDisk(fd.get());
    }
    // Devices that cannot be synced (EINVAL) have nothing to flush.
    if (synced < 0 && (regular || errno != EINVAL)) {
        AppendFailure f = failure(AppendStep::Sync, errno);
        if (regular)
            cutBack(fd.get(), oldSize, f);
        else
            f.unchanged = total == 0;
        return f;
    }
    if (regular && oldSize == 0)
        syncFolderOf(path);
    return std::nullopt;
}

} // namespace pikodane
