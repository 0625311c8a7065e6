// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "systemfile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace pikodane::sys {

namespace {

template<typename Call> auto retryOnInterrupt(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Never becoming the controlling terminal, never waiting in open() for the other end of
// a pipe or a device, nor for a program that holds a lease on the file.
constexpr int commonFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The unit of st_blocks.
constexpr qint64 sector = 512;

// The longest chain of symbolic links to nothing that an append follows.
constexpr int maxLinkHops = 40;

// The folder part of `name`, for a link's relative target and the folder's sync.
QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : name.left(slash));
}

} // namespace

struct File::Handle
{
    int fd = -1;
    QByteArray createdName;       // the name of the file this open created; empty when none
    qint64 heldBeforeReserve = 0; // the bytes the file held on its disk before reserve()

    ~Handle() { close(); }
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    // Closing releases the lock too. After a successful sync the data is on the disk; an
    // error from close cannot take it back, and close must not be retried on EINTR.
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        createdName.clear();
    }

    // Keeps `opened` when it is a regular file; `type` says what it is.
    int keep(int opened, bool created, const QByteArray &name, FileType &type)
    {
        struct stat info = {};
        if (::fstat(opened, &info) != 0) {
            const int error = errno;
            ::close(opened);
            return error;
        }
        type = typeOfMode(info.st_mode);
        if (type != FileType::Regular) {
            ::close(opened);
            return 0;
        }
        fd = opened;
        if (created)
            createdName = name;
        return 0;
    }
};

FileType typeOfMode(unsigned int mode)
{
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISFIFO(mode))
        return FileType::Pipe;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileType::Device;
    return FileType::Other;
}

File::File()
    : m_handle(std::make_unique<Handle>())
{
}

File::~File() = default;

int File::openForReading(const QString &path, FileType &type)
{
    m_handle->close();
    type = FileType::Other;
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        retryOnInterrupt([&] { return ::open(name.constData(), O_RDONLY | commonFlags); });
    if (fd < 0)
        return errno;
    return m_handle->keep(fd, false, name, type);
}

int File::openForAppending(const QString &path, FileType &type, bool &created)
{
    m_handle->close();
    type = FileType::Other;
    created = false;
    constexpr int flags = O_RDWR | O_APPEND | commonFlags;
    QByteArray name = QFile::encodeName(path);
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        // A device is not even opened: opening one can have effects of its own.
        struct stat named = {};
        if (::stat(name.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
            type = typeOfMode(named.st_mode);
            return S_ISDIR(named.st_mode) ? EISDIR : 0;
        }
        int fd = retryOnInterrupt([&] { return ::open(name.constData(), flags); });
        if (fd >= 0)
            return m_handle->keep(fd, false, name, type);
        if (errno != ENOENT)
            return errno;
        fd = retryOnInterrupt(
            [&] { return ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666); });
        if (fd >= 0) {
            const int error = m_handle->keep(fd, true, name, type);
            created = error == 0 && type == FileType::Regular;
            return error;
        }
        if (errno != EEXIST)
            return errno;
        // Something appeared at the name: another program created the file (the next
        // round opens it), or the name is a symbolic link to nothing, whose target is the
        // file to create, so that a failed first save can remove what it made.
        std::array<char, 4096> target = {};
        const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
        if (length > 0 && static_cast<std::size_t>(length) < target.size()) {
            QByteArray next(target.data(), length);
            if (!next.startsWith('/'))
                next = folderOf(name) + '/' + next;
            name = next;
        }
    }
    return ELOOP;
}

int File::tryLock(bool &taken)
{
    taken = false;
    if (retryOnInterrupt([&] { return ::flock(m_handle->fd, LOCK_EX | LOCK_NB); }) == 0) {
        taken = true;
        return 0;
    }
    return errno == EWOULDBLOCK ? 0 : errno;
}

bool File::isNamedBy(const QString &path) const
{
    struct stat named = {};
    struct stat opened = {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           ::fstat(m_handle->fd, &opened) == 0 && sameFile(named, opened);
}

int File::size(qint64 &bytes) const
{
    struct stat info = {};
    if (::fstat(m_handle->fd, &info) != 0)
        return errno;
    bytes = info.st_size;
    return 0;
}

int File::read(char *into, qint64 length, qint64 &got)
{
    const ssize_t n = retryOnInterrupt(
        [&] { return ::read(m_handle->fd, into, static_cast<std::size_t>(length)); });
    if (n < 0)
        return errno;
    got = n;
    return 0;
}

int File::rewind()
{
    return ::lseek(m_handle->fd, 0, SEEK_SET) < 0 ? errno : 0;
}

int File::readByte(qint64 offset, char &byte) const
{
    const ssize_t n = retryOnInterrupt(
        [&] { return ::pread(m_handle->fd, &byte, 1, static_cast<off_t>(offset)); });
    if (n < 0)
        return errno;
    return n == 1 ? 0 : EIO; // the file was shorter than its size: it changed under the lock
}

int File::readAt(qint64 offset, char *into, qint64 length, qint64 &got) const
{
    got = 0;
    while (got < length) {
        const ssize_t n = retryOnInterrupt([&] {
            return ::pread(m_handle->fd, into + got, static_cast<std::size_t>(length - got),
                           static_cast<off_t>(offset + got));
        });
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += n;
    }
    return 0;
}

int File::reserve(qint64 size, qint64 length, bool &reserved)
{
    reserved = false;
    // Past the process's file size limit the write would fail with EFBIG halfway.
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size + length) > limit.rlim_cur)
        return EFBIG;
    struct stat before = {};
    if (::fstat(m_handle->fd, &before) != 0)
        return errno;
    const qint64 block = std::max<qint64>(before.st_blksize, sector);
    const auto roundedUp = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
    // Bytes that cannot fit are refused before anything is reserved: a reservation that
    // fails halfway keeps what it got on some file systems (ext4, xfs), and it cannot
    // always be given back (an append-only log). Room already held past the end counts.
    const qint64 held = static_cast<qint64>(before.st_blocks) * sector;
    m_handle->heldBeforeReserve = held;
    const qint64 more = std::max<qint64>(0, roundedUp(size + length) - held);
    struct statvfs disk = {};
    if (::fstatvfs(m_handle->fd, &disk) == 0) {
        // What df shows as free: the blocks that ext4 keeps for root are not counted, so that
        // a reservation never takes them and then fails on a disk that is full for others.
        const auto free = static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
        if (disk.f_frsize > 0 && more > free)
            return ENOSPC;
    }
    // The blocks are the file's from now on, beyond its end until the write fills them.
    if (retryOnInterrupt([&] {
            return ::fallocate(m_handle->fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size),
                               static_cast<off_t>(length));
        }) == 0) {
        reserved = true;
        return 0;
    }
    const int error = errno;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        break;
    default:
        // A file system that cannot reserve (EOPNOTSUPP): the write shows what is wrong.
        return 0;
    }
    // The disk filled meanwhile, or a quota was reached: what this reservation got goes back.
    unreserve(size);
    return error;
}

void File::unreserve(qint64 size)
{
    // Only while the file is as this append found it, and only when it holds more than it
    // did before the reservation. Cutting the file to its own size gives back the room past
    // its end and changes no byte; a hole past the end would not (ext4 ignores one there).
    struct stat now = {};
    if (::fstat(m_handle->fd, &now) == 0 && now.st_size == size &&
        static_cast<qint64>(now.st_blocks) * sector > m_handle->heldBeforeReserve)
        static_cast<void>(truncate(size));
}

int File::write(const char *from, qint64 length, qint64 &written)
{
    written = 0;
    // Lines are short; the cap only keeps each call within what write() accepts.
    const qint64 chunk = std::min<qint64>(length, qint64{1} << 30);
    const ssize_t n = retryOnInterrupt(
        [&] { return ::write(m_handle->fd, from, static_cast<std::size_t>(chunk)); });
    if (n < 0)
        return errno;
    written = n;
    return 0;
}

int File::sync()
{
    if (retryOnInterrupt([&] { return ::fsync(m_handle->fd); }) != 0)
        return errno;
    // A new file's name must be durable too; a file system that cannot sync a folder
    // loses nothing that could be repaired, so errors are ignored.
    if (!m_handle->createdName.isEmpty()) {
        const int folder =
            ::open(folderOf(m_handle->createdName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            static_cast<void>(::fsync(folder));
            ::close(folder);
        }
    }
    return 0;
}

int File::truncate(qint64 size)
{
    // Cutting to a size also frees the blocks reserved past it.
    if (retryOnInterrupt([&] { return ::ftruncate(m_handle->fd, static_cast<off_t>(size)); }) != 0)
        return errno;
    return 0;
}

int File::removeCreated()
{
    // The file created may be the target of a symbolic link at the path the append got.
    const QByteArray &name = m_handle->createdName;
    struct stat opened = {};
    struct stat named = {};
    if (name.isEmpty() || ::fstat(m_handle->fd, &opened) != 0 || opened.st_size != 0 ||
        ::stat(name.constData(), &named) != 0 || !sameFile(opened, named))
        return 0; // not ours any more, or not empty: it stays
    return ::unlink(name.constData()) == 0 ? 0 : errno;
}

bool File::isMadeUpBySystem() const
{
#ifdef __linux__
    constexpr std::array systemFileSystems{
        0x9fa0L,     // proc
        0x62656572L, // sysfs
        0x64626720L, // debugfs
        0x73636673L, // securityfs
        0x74726163L, // tracefs
    };
    struct statfs where = {};
    return ::fstatfs(m_handle->fd, &where) == 0 &&
           std::any_of(systemFileSystems.begin(), systemFileSystems.end(),
                       [&](long type) { return static_cast<long>(where.f_type) == type; });
#else
    return false;
#endif
}

} // namespace pikodane::sys
