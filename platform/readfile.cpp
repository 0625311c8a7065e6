// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The read of a file's start, once for every system, over the calls of systemfile.h.

#include "readfile.h"

#include "faultgate.h"
#include "systemerror_sort.h"
#include "systemfile.h"

namespace pikodane {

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

    // One read asks for everything; the system may still hand it over in pieces (a file on
    // a network or FUSE file system), and the read ends only at the end of the file.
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
