// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The failures that tests make the platform layer make up, and the scope in which one is in
// force. Only tests include this header; the platform layer's gate (faultgate.cpp) reads them.

#include <QtGlobal>

#include <functional>
#include <optional>

#include "problems.h"

namespace pikodane {

// A failure that the platform layer makes up on purpose while an object of this class
// lives, so that tests can check what happens when the system fails halfway through a
// read or an append. Only tests make one; they nest, the innermost in force.
template<typename Fault> class ScopedFault
{
public:
    explicit ScopedFault(const Fault &fault)
        : m_previous(inForce())
    {
        inForce() = fault;
    }
    ~ScopedFault() { inForce() = m_previous; }
    ScopedFault(const ScopedFault &) = delete;
    ScopedFault &operator=(const ScopedFault &) = delete;

    // The fault in force; none unless a test has made one.
    [[nodiscard]] static const std::optional<Fault> &current() { return inForce(); }

private:
    // The program has one thread, so a plain variable is enough.
    static std::optional<Fault> &inForce()
    {
        static std::optional<Fault> fault;
        return fault;
    }

    std::optional<Fault> m_previous;
};

// A failure that appendToFile makes up on purpose, so that tests can check what
// happens when a write or a sync fails halfway. Only tests set one.
struct AppendFault
{
    AppendStep step = AppendStep::Write; // Write or Sync
    // For Write: the number of bytes that reach the file (in short writes) before the
    // write fails as if the disk were full. For Sync: the sync fails with an I/O error
    // after all bytes are written.
    qint64 bytesBeforeFailure = 0;
    bool cutBackFails = false; // the cut-back after the failure fails as well
    // For Write: the failing write itself writes those bytes and then reports that it
    // wrote none, as a failed WriteFile may.
    bool reportsNoneWritten = false;
};

// Sets the fault for the appends made while it lives; for tests only.
using ScopedAppendFault = ScopedFault<AppendFault>;

// Another program that appends to the file without taking its lock, as `echo >> seve.txt`
// does, made up for tests: `append` runs just before each call of an append that may
// change the file or the room it holds (a reservation, a give-back of room, each write,
// the sync, a cut-back).
struct UnlockedAppender
{
    std::function<void()> append;
};

// Sets the other program for the appends made while it lives; for tests only.
using ScopedUnlockedAppender = ScopedFault<UnlockedAppender>;

// A failure that readFileStart makes up on purpose, so that tests can check what happens
// when reading a plain file fails halfway (a disk or network error). Only tests set one.
struct ReadFault
{
    // The bytes read before the read fails with the system's I/O error (EIO on POSIX,
    // ERROR_IO_DEVICE on Windows).
    qint64 bytesBeforeFailure = 0;
};

// Sets the fault for the reads made while it lives; for tests only.
using ScopedReadFault = ScopedFault<ReadFault>;

// Another program's write in the middle of readFileStart's read, made up on purpose, so
// that tests can check what is read of a file that an editor rewrites in place meanwhile.
// Only tests set one.
struct ReadChange
{
    qint64 bytesBefore = 0;      // the bytes read before the other program writes
    std::function<void()> write; // what it does, each time a read reaches that point
};

// Sets the change for the reads made while it lives; for tests only.
using ScopedReadChange = ScopedFault<ReadChange>;

} // namespace pikodane
