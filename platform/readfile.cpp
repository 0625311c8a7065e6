// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The read of a file's start, once for every system, over the calls of systemfile.h.

#include "readfile.h"

#include "systemfile.h"

#include <algorithm>

namespace pikodane {

namespace {

ReadProblem problemOfType(sys::FileType type)
{
    switch (type) {
    case sys::FileType::Folder:
        return ReadProblem::IsFolder;
    case sys::FileType::Pipe:
        return ReadProblem::IsPipe;
    case sys::FileType::Socket:
        return ReadProblem::IsSocket;
    case sys::FileType::Regular:
    case sys::FileType::Device:
    case sys::FileType::Other:
        break;
    }
    return ReadProblem::IsDevice;
}

} // namespace

std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                         QByteArray &contents, const ReadOn &readOn)
{
    constexpr qint64 part = qint64{64} << 10;
    contents.clear();
    sys::File file;
    const sys::Opened opened = file.openForReading(path);
    if (opened.error != 0)
        return ReadFailure{sys::openProblemOf(opened.error, path), opened.error};
    if (opened.type != sys::FileType::Regular)
        return ReadFailure{problemOfType(opened.type), 0};

    const std::optional<ReadFault> &fault = ScopedReadFault::current();
    contents.resize(maxBytes);
    qsizetype total = 0;
    while (total < maxBytes) {
        qint64 wanted = std::min<qint64>(maxBytes - total, part);
        int error = 0;
        qint64 got = 0;
        if (fault && fault->bytesBeforeFailure <= total)
            error = sys::ioErrorCode();
        else if (fault)
            wanted = std::min<qint64>(wanted, fault->bytesBeforeFailure - total);
        if (error == 0)
            error = file.read(contents.data() + total, wanted, got);
        if (error != 0) {
            contents.clear();
            return ReadFailure{file.readProblem(error), error};
        }
        if (got == 0)
            break;
        total += static_cast<qsizetype>(got);
        if (readOn && !readOn(QByteArrayView(contents.constData(), total)))
            break;
    }
    contents.resize(total);
    return std::nullopt;
}

} // namespace pikodane
