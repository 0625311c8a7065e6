// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The words that the platform layer, its failures and the messages share: what stands at a
// path, or is open, and what went wrong with an append or a read.

namespace pikodane {

enum class FileType
{
    Regular, // a plain file on a disk
    Folder,
    Pipe,
    Socket,
    Device, // a terminal, a disk, /dev/null and the like
    Other,
};

// The step of an append that failed.
enum class AppendStep
{
    Open,  // creating or opening the file, or reading its size or its last byte
    Lock,  // taking the file for this append alone
    Write, // writing the bytes
    Sync,  // flushing them to the disk (where a full disk often shows)
};

// What the system said about an append, sorted into the cases the user can do something about.
enum class AppendProblem
{
    Other,
    NotAFile,          // the path names a folder, terminal, pipe, device, socket or the like
    FolderMissing,     // the folder the file should be in does not exist
    LogNotWritable,    // the file exists and may not be written
    FolderNotWritable, // the file is missing and its folder refuses a new file
    AccessDenied,      // no permission, and which of the two lacks it cannot be told
    NoReadPermission,  // the file may be written but not read (its last byte is read)
    ReadOnlyAttribute, // the file has the read-only attribute (Windows)
    Immutable,         // the file has the attribute that forbids any change (chattr +i)
    ReadOnly,          // a read-only file system or medium
    DiskFull,          // no space left (or over quota)
    TooLarge,          // the file would pass the size limit of the process or file system
    InUse,             // another program holds it open and does not share it (Excel)
    Locked,            // another save holds it locked for longer than a save takes
};

// What stopped the reading, sorted into the cases the user can do something about.
enum class ReadProblem
{
    Missing,             // nothing at all exists at the path
    BrokenLink,          // a symbolic link to nothing
    NotAFolder,          // a part of the path that must be a folder is a file
    FolderNotSearchable, // a folder on the way may not be opened (no search permission)
    NoReadPermission,    // the file exists but may not be read
    LinkLoop,            // symbolic links that lead round in a circle, or too many of them
    NotAFile,            // the path names a folder, pipe, socket or device: see type
    InUse,               // another program holds it locked (Windows)
    ReadError,           // opened, but reading failed
    KeepsChanging,       // another program rewrote the file during every read of it
    SystemFile,          // a file the system makes up (under /proc, say) that refuses a plain
                         // read (EIO, EINVAL): not a history the user keeps
    Other,               // any other failure to open; systemError says which
};

} // namespace pikodane
