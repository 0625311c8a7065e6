// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The system's codes (errno on POSIX, GetLastError() on Windows) that the tests expect in
// the cases they make alike on every system, so that each test is written once and each
// system's file says what that system gives. system_posix.cpp and system_win.cpp define
// them; the build picks one.

namespace pikodane::test::codes {

// Opening a file for reading, or a log for a save:
extern const int folderMissing;      // a folder on the way does not exist
extern const int fileMissing;        // the folder exists, the file does not
extern const int folderReadAsFile;   // the path names a folder (0: the system gives none)
extern const int dataIsAFile;        // a folder on the way is a file
extern const int folderWrittenAsLog; // a save's log is a folder
extern const int readOnlyLog;        // a save's log may not be written
// Whether a log that may not be written is one with the read-only attribute (Windows),
// which the save names as such.
extern const bool readOnlyLogIsAnAttribute;

// The failures the platform layer's fault hooks make up:
extern const int readFault;    // ScopedReadFault: the read fails
extern const int diskFull;     // ScopedAppendFault, Write: the disk is full
extern const int syncFault;    // ScopedAppendFault, Sync: the sync fails
extern const int cutBackFault; // ScopedAppendFault, cutBackFails: the cut-back fails

} // namespace pikodane::test::codes
