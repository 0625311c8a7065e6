// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The read of a file's start, once for every system, over the calls of systemfile.h.

#include "readfile.h"

#include "faultgate.h"
#include "systemerror_sort.h"
#include "systemfile.h"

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
                                         QByteArray &contents)
{
    contents.clear();
    sys::File file;
    sys::FileType type = sys::FileType::Other;
    if (const int error = file.openForReading(path, type))
        return ReadFailure{sys::openProblemOf(error, path), error};
    if (type != sys::FileType::Regular)
        return ReadFailure{problemOfType(type), 0};

    contents.resize(maxBytes);
    qsizetype total = 0;
    while (total < maxBytes) {
        qint64 got = 0;
        if (const int error =
                gate::read(file, contents.data() + total, maxBytes - total, total, got)) {
            contents.clear();
            return ReadFailure{sys::readProblemOf(error, file.isMadeUpBySystem()), error};
        }
        if (got == 0)
            break;
        total += static_cast<qsizetype>(got);
    }
    contents.resize(total);
    return std::nullopt;
}

} // namespace pikodane
