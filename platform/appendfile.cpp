// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The append, once for every system, over the calls of systemfile.h.

#include "appendfile.h"

#include "faultgate.h"
#include "processsettings.h"
#include "systemerror_sort.h"
#include "systemfile.h"

#include <QFileInfo>

#include <chrono>
#include <thread>

namespace pikodane {

namespace {

AppendFailure failure(AppendStep step, int error, const QString &path)
{
    AppendFailure f;
    f.step = step;
    f.problem = sys::appendProblemOf(error, path, f.type);
    f.systemError = error;
    return f;
}

AppendFailure notRegular(FileType type)
{
    AppendFailure f;
    f.step = AppendStep::Open;
    f.problem = AppendProblem::NotAFile;
    f.type = type;
    return f;
}

// Another program's append held the lock for longer than any save takes.
AppendFailure lockStayedTaken()
{
    AppendFailure f;
    f.step = AppendStep::Lock;
    f.problem = AppendProblem::Locked;
    return f;
}

using Clock = std::chrono::steady_clock;

// Opens and locks the log, waiting until the deadline for another program's append to
// end. While it waits, another program may replace or remove the file it opened; then
// it opens the name again, so that it waits for the file that the name now names.
std::optional<AppendFailure> openAndLock(const QString &path, sys::File &log, bool &created)
{
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        FileType type = FileType::Other;
        if (const int error = log.openForAppending(path, type, created)) {
            AppendFailure f = failure(AppendStep::Open, error, path);
            f.fileExisted = QFileInfo::exists(path);
            return f;
        }
        if (type != FileType::Regular)
            return notRegular(type);
        for (;;) {
            bool taken = false;
            if (const int error = log.tryLock(taken))
                return failure(AppendStep::Lock, error, path);
            const bool named = log.isNamedBy(path);
            if (taken && named)
                return std::nullopt;
            if (Clock::now() >= deadline)
                return lockStayedTaken();
            if (!named)
                break; // open the name again
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// What goes before the bytes so that they start a line of their own: nothing after a
// line end, LF after a lone CR, CR LF after anything else.
QByteArrayView lineStartAfter(char last)
{
    if (last == '\n')
        return {};
    if (last == '\r')
        return "\n";
    return "\r\n";
}

} // namespace

std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes)
{
    // Declared first, so that it lives until the file is closed.
    const PoliteEndsHeld politeEndsWait;
    sys::File log;
    bool created = false;
    if (auto f = openAndLock(path, log, created))
        return f;

    // From here on the lock is held: no other append of this program changes the file until
    // it closes. Other programs may still append without it, at any moment: nothing here
    // cuts the file to a size read earlier unless all past it is this append's own.
    qint64 size = 0;
    QByteArrayView data;
    // Set before the first write is made: a write that fails may have written part of its
    // bytes and still say it wrote none, so every failure after it cuts back.
    bool attempted = false;
    bool reserved = false;
    const auto failed = [&](AppendFailure f) {
        f.fileExisted = !created;
        if (reserved && !attempted)
            log.unreserve(size);
        if (attempted) {
            bool left = false;
            if (const int error = gate::cutBack(log, size, data, left)) {
                f.unchanged = false;
                f.cutBackError = error;
            } else if (left) {
                f.unchanged = false;
                f.othersAppended = true;
            } else {
                static_cast<void>(log.sync());
            }
        }
        if (created && f.unchanged) {
            if (const int error = log.removeCreated()) {
                f.leftEmptyFile = true;
                f.removeError = error;
            }
        }
        return f;
    };

    if (const int error = log.size(size))
        return failed(failure(AppendStep::Open, error, path));
    char last = '\n';
    if (size > 0) {
        if (const int error = log.readByte(size - 1, last))
            return failed(failure(AppendStep::Open, error, path));
    }
    const QByteArrayView lineStart = lineStartAfter(last);
    QByteArray joined;
    if (!lineStart.isEmpty())
        joined = lineStart.toByteArray().append(bytes);
    data = lineStart.isEmpty() ? bytes : QByteArrayView(joined);

    // A full disk or a size limit shows here, before any byte is written; only where the
    // file system cannot reserve room can a write still fail halfway and need cutting back.
    // A reservation that fails gives back what it got itself.
    if (const int error = gate::reserve(log, size, data.size(), reserved))
        return failed(failure(AppendStep::Write, error, path));

    qint64 written = 0;
    while (written < data.size()) {
        const qint64 offset = written;
        qint64 done = 0;
        const int error =
            gate::write(log, data.data() + offset, data.size() - offset, offset, done, attempted);
        if (error != 0 || done == 0)
            return failed(
                failure(AppendStep::Write, error != 0 ? error : sys::zeroWriteCode(), path));
        written += done;
    }

    if (const int synced = gate::sync(log))
        return failed(failure(AppendStep::Sync, synced, path));
    return std::nullopt;
}

namespace sys {

int cutBack(File &file, qint64 size, QByteArrayView written, bool &left)
{
    left = false;
    qint64 now = 0;
    if (const int error = file.size(now))
        return error;
    const qint64 past = now - size;
    if (past <= 0)
        return 0; // nothing of this append reached the file
    // Only this append's bytes may go: they are the start of `written`, and nothing else
    // follows them.
    if (past > written.size()) {
        left = true;
        return 0;
    }
    QByteArray there(past, Qt::Uninitialized);
    qint64 got = 0;
    if (const int error = file.readAt(size, there.data(), past, got))
        return error;
    if (got != past || QByteArrayView(there) != written.first(past)) {
        left = true;
        return 0;
    }
    return file.truncate(size);
}

} // namespace sys

} // namespace pikodane
