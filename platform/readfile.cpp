// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The read of a file's start, once for every system, over the calls of systemfile.h.

#include "readfile.h"

#include "faultgate.h"
#include "systemerror_sort.h"
#include "systemfile.h"

#include <algorithm>

namespace pikodane {

std::optional<ReadFailure> readFileStart(const QString &path, qsizetype maxBytes,
                                         QByteArray &contents, const ReadOn &readOn)
{
    constexpr qint64 part = qint64{64} << 10;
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

    contents.resize(maxBytes);
    qsizetype total = 0;
    while (total < maxBytes) {
        const qint64 wanted = std::min<qint64>(maxBytes - total, part);
        qint64 got = 0;
        if (const int error = gate::read(file, contents.data() + total, wanted, total, got)) {
            contents.clear();
            return ReadFailure{sys::readProblemOf(error, file.isMadeUpBySystem()), error};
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
