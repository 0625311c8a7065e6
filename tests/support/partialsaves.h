// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The saves that fail partway through their append, and what each leaves of the log: one
// table for the save command's test and the window's fault test, so that the rule of the
// cut-back is written down once.

#include "appendfile.h"
#include "testfaults.h"

#include <QtGlobal>

#include <array>

namespace pikodane::test {

// What a failed save leaves of the log.
enum class LogAfter
{
    AsBefore,   // no trace: the earlier lines, or no log where there was none
    PartOfLine, // the cut-back failed: the bytes written before the failure stay
    WholeLine,  // the cut-back after a failed sync failed: the whole line stays
};

struct PartialSave
{
    const char *name;
    bool logExists; // a log of earlier lines is there before the save
    // The fault; a bytesBeforeFailure below 0 counts back from the end of the line, whose
    // length each test knows.
    AppendFault fault;
    LogAfter after;

    // The fault, for a line of `lineSize` bytes.
    [[nodiscard]] AppendFault faultFor(qint64 lineSize) const
    {
        AppendFault resolved = fault;
        if (resolved.bytesBeforeFailure < 0)
            resolved.bytesBeforeFailure += lineSize;
        return resolved;
    }
};

inline constexpr std::array<PartialSave, 10> partialSaves{{
    {"write fails before the first byte", true, {AppendStep::Write, 0, false}, LogAfter::AsBefore},
    // The line starts with 「日付：」, two bytes a character.
    {"write fails inside a two-byte character",
     true,
     {AppendStep::Write, 3, false},
     LogAfter::AsBefore},
    {"write fails halfway", true, {AppendStep::Write, 20, false}, LogAfter::AsBefore},
    {"write fails one byte short", true, {AppendStep::Write, -1, false}, LogAfter::AsBefore},
    // A failed WriteFile may have written part of what it was given and still report 0.
    {"write fails after bytes it says it did not write",
     true,
     {AppendStep::Write, 20, false, true},
     LogAfter::AsBefore},
    {"sync fails after the whole line", true, {AppendStep::Sync, 0, false}, LogAfter::AsBefore},
    // The log that the failed save created goes again: nothing is left where nothing was.
    {"first save, write fails halfway", false, {AppendStep::Write, 20, false}, LogAfter::AsBefore},
    {"first save, sync fails", false, {AppendStep::Sync, 0, false}, LogAfter::AsBefore},
    // When even the cut-back fails, what was written stays, and the message says so.
    {"write fails halfway, cut-back fails",
     true,
     {AppendStep::Write, 20, true},
     LogAfter::PartOfLine},
    {"sync fails, cut-back fails", true, {AppendStep::Sync, 0, true}, LogAfter::WholeLine},
}};

} // namespace pikodane::test
