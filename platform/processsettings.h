// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The settings of the program's process that the save relies on: the signals that end
// it and the file size limit. processsettings_posix.cpp and processsettings_win.cpp
// implement them; the build picks one. (Not process.h: MinGW has a header of that name,
// which its own headers include.)

#include <memory>

namespace pikodane {

// While one lives, the signals that ask a program politely to end (SIGTERM, SIGHUP,
// SIGINT) wait; when it goes, those that came take their usual effect. A save holds them
// from the lock to the close, so that a logout never ends it halfway. Nothing on Windows,
// where a program is not ended by a signal.
class PoliteEndsHeld
{
public:
    PoliteEndsHeld();
    ~PoliteEndsHeld();
    PoliteEndsHeld(const PoliteEndsHeld &) = delete;
    PoliteEndsHeld &operator=(const PoliteEndsHeld &) = delete;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

// Makes a write past the process's file size limit fail with an error (EFBIG) instead of
// ending the program (SIGXFSZ). The program calls it once at start; nothing on Windows.
void ignoreFileSizeLimitSignal();

} // namespace pikodane
