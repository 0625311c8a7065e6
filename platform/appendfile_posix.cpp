// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appendfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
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
    case EFBIG:
        return AppendProblem::TooLarge;
    case ENXIO:
        return AppendProblem::NotRegularFile;
    case ETXTBSY:
    case EWOULDBLOCK:
        return AppendProblem::InUse;
    default:
        return AppendProblem::Other;
    }
}

AppendFailure failure(AppendStep step, int error)
{
    AppendFailure f;
    f.step = step;
    f.problem = problemOf(error);
    f.systemError = error;
    return f;
}

FileKind kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

// The failure for a path that names something other than a regular file.
AppendFailure notRegular(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return failure(AppendStep::Open, EISDIR);
    AppendFailure f;
    f.step = AppendStep::Open;
    f.problem = AppendProblem::NotRegularFile;
    f.kind = kindOf(status.st_mode);
    return f;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    // Closing releases the lock too. After a successful sync the data is on the disk; an
    // error from close cannot take it back, and close must not be retried on EINTR.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

template<typename Call> auto retryOnInterrupt(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// Flushes the file's data and size to the medium. macOS's fsync only reaches the
// drive's cache; F_FULLFSYNC goes further where the file system supports it.
int syncToDisk(int fd)
{
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return retryOnInterrupt([fd] { return ::fsync(fd); });
}

// Makes a newly created file's name durable too; a file system that cannot sync a
// folder loses nothing we could repair, so errors are ignored.
void syncFolderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : name.left(slash));
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        static_cast<void>(::fsync(fd.get()));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Read and write, appending; never becoming the controlling terminal, never waiting in
// open() for the other end of a pipe or a device.
constexpr int openFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens the file, creating it when it is missing; `created` says whether this call
// created it. A name that already exists and is not a regular file is not opened at all.
int openLog(const char *name, bool &created, struct stat &named)
{
    created = false;
    if (::stat(name, &named) == 0 && !S_ISREG(named.st_mode)) {
        errno = 0;
        return -1;
    }
    int fd = retryOnInterrupt([name] { return ::open(name, openFlags); });
    if (fd >= 0 || errno != ENOENT)
        return fd;
    fd = retryOnInterrupt([name] { return ::open(name, openFlags | O_CREAT | O_EXCL, 0666); });
    if (fd >= 0) {
        created = true;
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    // Another program created it meanwhile, or the name is a link to a missing file.
    return retryOnInterrupt([name] { return ::open(name, openFlags | O_CREAT, 0666); });
}

// Takes the lock, waiting until `deadline` for another program's append to end.
// Returns 0, or the error: EWOULDBLOCK when the lock stayed taken.
int lockUntil(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (std::chrono::steady_clock::now() >= deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Another program's append held the lock for longer than any save takes.
AppendFailure lockStayedTaken()
{
    AppendFailure f = failure(AppendStep::Lock, EWOULDBLOCK);
    f.systemError = 0;
    return f;
}

// The log, opened, locked and known to be the file its name names.
struct LockedLog
{
    FileDescriptor fd;
    bool created = false;
    off_t size = 0; // its size under the lock, before the append
};

// Opens and locks the log. A file that its name no longer names once the lock is taken
// (another program removed the empty file it had created) is let go and opened again.
std::optional<AppendFailure> openAndLock(const QByteArray &name, LockedLog &log)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        struct stat named = {};
        log.fd.reset(openLog(name.constData(), log.created, named));
        if (log.fd.get() < 0) {
            if (errno == 0)
                return notRegular(named);
            return failure(AppendStep::Open, errno);
        }
        struct stat opened = {};
        if (::fstat(log.fd.get(), &opened) < 0)
            return failure(AppendStep::Open, errno);
        if (!S_ISREG(opened.st_mode))
            return notRegular(opened);

        if (const int error = lockUntil(log.fd.get(), deadline))
            return error == EWOULDBLOCK ? lockStayedTaken() : failure(AppendStep::Lock, error);
        if (::fstat(log.fd.get(), &opened) < 0)
            return failure(AppendStep::Open, errno);
        if (::stat(name.constData(), &named) == 0 && sameFile(named, opened)) {
            log.size = opened.st_size;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return lockStayedTaken();
    }
}

// Whether the log ends in something other than LF, so that a new line must start first.
std::optional<AppendFailure> endsInsideLine(const LockedLog &log, bool &inside)
{
    inside = false;
    if (log.size == 0)
        return std::nullopt;
    char last = 0;
    const ssize_t n =
        retryOnInterrupt([&] { return ::pread(log.fd.get(), &last, 1, log.size - 1); });
    if (n < 0)
        return failure(AppendStep::Open, errno);
    inside = n == 1 && last != '\n';
    return std::nullopt;
}

// Cuts the file back to its size before the append; records in `f` whether it worked.
void cutBack(const LockedLog &log, AppendFailure &f)
{
    int result = 0;
    const std::optional<AppendFault> &fault = appendFault();
    if (fault && fault->cutBackFails) {
        result = -1;
        errno = EIO;
    } else {
        result = retryOnInterrupt([&] { return ::ftruncate(log.fd.get(), log.size); });
    }
    if (result < 0) {
        f.unchanged = false;
        f.cutBackError = errno;
        return;
    }
    static_cast<void>(syncToDisk(log.fd.get()));
}

// Removes the file this append created, while it is still that file and still empty.
void removeCreated(const QByteArray &name, const LockedLog &log, AppendFailure &f)
{
    if (!log.created || !f.unchanged)
        return;
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(log.fd.get(), &opened) < 0 || opened.st_size != 0 ||
        ::stat(name.constData(), &named) < 0 || !sameFile(opened, named))
        return;
    if (::unlink(name.constData()) < 0) {
        f.leftEmptyFile = true;
        f.removeError = errno;
    }
}

} // namespace

std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(path);
    LockedLog log;
    if (auto f = openAndLock(name, log))
        return f;

    // From here on the lock is held: no other append changes the file until it is closed.
    const auto failed = [&](AppendFailure f, bool wrote) {
        if (wrote)
            cutBack(log, f);
        removeCreated(name, log, f);
        return f;
    };

    bool newLineFirst = false;
    if (auto f = endsInsideLine(log, newLineFirst))
        return failed(*f, false);
    QByteArray joined;
    if (newLineFirst)
        joined = QByteArray("\r\n").append(bytes);
    const QByteArrayView data = newLineFirst ? QByteArrayView(joined) : bytes;

    const std::optional<AppendFault> &fault = appendFault();
    const qsizetype total = data.size();
    qsizetype written = 0;
    while (written < total) {
        // Lines are short; the cap only keeps each call within what write() accepts.
        qsizetype chunk = std::min<qsizetype>(total - written, qsizetype{1} << 30);
        if (fault && fault->step == AppendStep::Write) {
            const qint64 allowed = fault->bytesBeforeFailure - written;
            if (allowed <= 0)
                return failed(failure(AppendStep::Write, ENOSPC), written > 0);
            chunk = std::min<qsizetype>(chunk, static_cast<qsizetype>(allowed));
        }
        const ssize_t n = ::write(log.fd.get(), data.data() + written, static_cast<size_t>(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(failure(AppendStep::Write, n < 0 ? errno : EIO), written > 0);
        written += n;
    }

    int synced = 0;
    if (fault && fault->step == AppendStep::Sync) {
        synced = -1;
        errno = EIO;
    } else {
        synced = syncToDisk(log.fd.get());
    }
    if (synced < 0)
        return failed(failure(AppendStep::Sync, errno), true);
    if (log.created)
        syncFolderOf(name);
    return std::nullopt;
}

void ignoreFileSizeLimitSignal()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
    sigemptyset(&ignore.sa_mask);
    static_cast<void>(::sigaction(SIGXFSZ, &ignore, nullptr));
}

} // namespace pikodane
