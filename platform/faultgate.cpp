// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "faultgate.h"

#include "systemerror_sort.h"
#include "testfaults.h"

#include <algorithm>

namespace pikodane::gate {

namespace {

// Lets a test's other program append first, as it may at any moment.
void letOthersAppend()
{
    const std::optional<UnlockedAppender> &other = ScopedUnlockedAppender::current();
    if (other && other->append)
        other->append();
}

} // namespace

int reserve(sys::File &file, qint64 size, qint64 length, bool &reserved)
{
    letOthersAppend();
    return file.reserve(size, length, reserved);
}

int write(sys::File &file, const char *from, qint64 length, qint64 offset, qint64 &written,
          bool &attempted)
{
    written = 0;
    letOthersAppend();
    const std::optional<AppendFault> &fault = ScopedAppendFault::current();
    if (!fault || fault->step != AppendStep::Write) {
        attempted = true;
        return file.write(from, length, written);
    }
    // The disk is full after bytesBeforeFailure bytes of the append.
    const qint64 allowed = fault->bytesBeforeFailure - offset;
    if (allowed <= 0)
        return sys::diskFullCode();
    const qint64 chunk = std::min(length, allowed);
    attempted = true;
    const int error = file.write(from, chunk, written);
    if (fault->reportsNoneWritten && chunk == allowed) {
        written = 0;
        return sys::diskFullCode();
    }
    return error;
}

int sync(sys::File &file)
{
    letOthersAppend();
    const std::optional<AppendFault> &fault = ScopedAppendFault::current();
    return fault && fault->step == AppendStep::Sync ? sys::ioErrorCode() : file.sync();
}

int cutBack(sys::File &file, qint64 size, QByteArrayView written, bool &left)
{
    left = false;
    letOthersAppend();
    const std::optional<AppendFault> &fault = ScopedAppendFault::current();
    return fault && fault->cutBackFails ? sys::ioErrorCode()
                                        : sys::cutBack(file, size, written, left);
}

int read(sys::File &file, char *into, qint64 length, qint64 offset, qint64 &got)
{
    got = 0;
    // Another program writes once the read has reached bytesBefore: the read stops there
    // first, as a read in two pieces would.
    const std::optional<ReadChange> &change = ScopedReadChange::current();
    if (change && offset <= change->bytesBefore && change->bytesBefore < offset + length) {
        if (offset == change->bytesBefore)
            change->write();
        else
            length = change->bytesBefore - offset;
    }
    const std::optional<ReadFault> &fault = ScopedReadFault::current();
    if (!fault)
        return file.read(into, length, got);
    // The read fails with an I/O error after bytesBeforeFailure bytes.
    if (fault->bytesBeforeFailure <= offset)
        return sys::ioErrorCode();
    return file.read(into, std::min<qint64>(length, fault->bytesBeforeFailure - offset), got);
}

} // namespace pikodane::gate
