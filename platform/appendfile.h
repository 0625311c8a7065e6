// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// A durable append that either adds all its bytes at the end of a file or leaves the file
// as it was, also when several programs append to the same file at once. appendfile.cpp
// holds it for every system, over the calls of systemfile.h.

#include <QByteArrayView>
#include <QString>

#include <optional>

#include "problems.h"

namespace pikodane {

struct AppendFailure
{
    AppendStep step = AppendStep::Open;
    AppendProblem problem = AppendProblem::Other;
    // errno, or GetLastError() on Windows; 0 when the system reported no error (a file
    // that is not a regular one, a lock that stayed taken).
    int systemError = 0;
    FileType type = FileType::Regular; // for NotAFile: what stands at the path
    // True when the file is byte for byte as it was before the append, but for what other
    // programs appended meanwhile: nothing was written, or what was written has been cut
    // off again. False when cutting back failed too (cutBackError says why), or was not
    // made because another program appended after these bytes (othersAppended).
    bool unchanged = true;
    int cutBackError = 0;
    bool othersAppended = false;
    // The append created the file and could not remove it again: it stays, empty.
    // removeError says why it could not be removed.
    bool leftEmptyFile = false;
    int removeError = 0;
    // False when there was no file before the append; then there is none after it either,
    // unless leftEmptyFile.
    bool fileExisted = true;
};

// How long an append waits for another program's append to the same file to end.
inline constexpr int lockWaitMilliseconds = 2000;

// Appends `bytes` to the end of the file at `path`, creating the file when it is
// missing, in one piece, and syncs it to the disk before returning. `path` is opened as
// given, so a relative one is resolved by the system against the working folder.
// While it appends, it holds the file locked against every other append (waiting up to
// lockWaitMilliseconds for one that runs, and following the name to a new file when the
// one it waits for is replaced), so appends from several programs never mix.
// If the file ends in a lone CR, an LF goes first, and if it ends in anything else but
// LF, a CR LF, so that the bytes start a line of their own; that last byte is the only
// one ever read.
// The process's file size limit and the disk's free space are checked, and the room for
// the bytes reserved on the disk, before the first byte is written. Where the file system
// reserves room (ext4, xfs, btrfs, tmpfs; NTFS), a full disk or the limit is found then and
// leaves the file and the disk's free space as they were; where it cannot (ext2, ext3, FUSE
// passthrough and the like), the full disk is found by the write. After any write that was
// attempted and failed, what the call wrote is cut back, and a file that the call created
// is removed again.
// Other programs may append to the file without its lock (`echo >> seve.txt`) at any
// moment. A call that succeeds never shortens the file, nor changes a byte it did not
// write. A call that fails cuts back only when it has just found that all the file holds
// past its old size is its own bytes (only a write in the moment between that check and
// the cut can be lost); behind another program's bytes, what the call wrote stays. Room that the
// file holds past its end may be another program's: a call that succeeds leaves it, and so it
// leaves the room of a call that was killed after its reservation (at most the room of that one
// line). A call that reserved and then failed gives its room back only while the file is still the
// size it found. SIGTERM, SIGHUP and SIGINT wait until the file is closed: a polite end leaves no
// part of a line. SIGKILL or a power loss during the write can: the kernel may have put part of the
// bytes into the file, cut where they cross a 4 KiB boundary of the file (even for short bytes), or
// where the disk ran full on a file system that cannot reserve. The next append starts its own line
// after such a fragment. Only regular files are written; nothing here waits for a terminal, pipe or
// device.
[[nodiscard]] std::optional<AppendFailure> appendToFile(const QString &path, QByteArrayView bytes);

} // namespace pikodane
