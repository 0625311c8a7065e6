// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The read of a file's start, once for every system, over the calls of systemfile.h.

#include "readfile.h"

#include "faultgate.h"
#include "systemerror_sort.h"
#include "systemfile.h"

#include <algorithm>

namespace pikodane {

namespace {

// Reads from the file's current position to its end, or up to maxBytes, into `contents`.
// One read asks for everything: `size`, what the file is expected to hold, and a byte more,
// which tells whether it has grown (more room is made then, up to maxBytes). The system
// may still hand it over in pieces (a file on a network or FUSE file system, or one that
// the system makes up and calls empty), and the read ends only at the end of the file.
int readToEnd(sys::File &file, qint64 size, qsizetype maxBytes, QByteArray &contents)
{
    contents.resize(std::min<qint64>(size + 1, maxBytes));
    qsizetype total = 0;
    while (total < maxBytes) {
        if (total == contents.size())
            contents.resize(std::min<qsizetype>(total * 2, maxBytes));
        qint64 got = 0;
        if (const int error =
                gate::read(file, contents.data() + total, contents.size() - total, total, got))
            return error;
        if (got == 0)
            break;
        total += static_cast<qsizetype>(got);
    }
    contents.resize(total);
    return 0;
}

} // namespace

std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                         QByteArray &contents)
{
    contents.clear();
    sys::File file;
    FileType type = FileType::Other;
    if (const int error = file.openForReading(path, type)) {
        ReadFailure f{ReadProblem::Other, error};
        f.problem = sys::openProblemOf(error, path, f.type);
        return f;
    }
    if (type != FileType::Regular)
        return ReadFailure{ReadProblem::NotAFile, 0, type};

    const auto failed = [&contents, &file](int error) {
        contents.clear();
        return ReadFailure{sys::readProblemOf(error, file.isMadeUpBySystem()), error};
    };
    qint64 size = 0;
    if (file.size(size) != 0)
        size = maxBytes;
    if (const int error = readToEnd(file, size, maxBytes, contents))
        return failed(error);
    // One read is one call, but an editor that saves in place, not by a new file renamed
    // over the old one, may write while it runs: the bytes would be partly the old file and
    // partly the new. A whole file is read again, and on while two reads in a row differ.
    // Only the start of a file longer than maxBytes is left at one read, as the caller
    // takes no more than that start.
    constexpr int maxReads = 10;
    QByteArray again;
    for (int reads = 1; contents.size() < maxBytes; ++reads) {
        int error = file.rewind();
        if (error == 0)
            error = readToEnd(file, contents.size(), maxBytes, again);
        if (error != 0)
            return failed(error);
        if (again == contents)
            break;
        if (reads + 1 == maxReads) {
            contents.clear();
            return ReadFailure{ReadProblem::KeepsChanging, 0};
        }
        contents.swap(again);
    }
    return std::nullopt;
}

} // namespace pikodane
