// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The one gate through which the append and the read call the file class where a test
// may make up a failure (ScopedAppendFault, ScopedReadFault, ScopedReadChange): each call
// here is the file class's own, unless a test has set a fault for it. Only the platform
// layer includes this header.

#include "systemfile.h"

namespace pikodane::gate {

// The append's reservation of room for `length` bytes after `size`.
int reserve(sys::File &file, qint64 size, qint64 length, bool &reserved);
// One write of the append, after `offset` of its bytes; `attempted` is set once the system
// is asked to write.
int write(sys::File &file, const char *from, qint64 length, qint64 offset, qint64 &written,
          bool &attempted);
// The append's sync.
int sync(sys::File &file);
// The cut-back after a failed append (sys::cutBack).
int cutBack(sys::File &file, qint64 size, QByteArrayView written, bool &left);
// One read of the history's start, after `offset` of its bytes.
int read(sys::File &file, char *into, qint64 length, qint64 offset, qint64 &got);

} // namespace pikodane::gate
