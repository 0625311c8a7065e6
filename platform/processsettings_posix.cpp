// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "processsettings.h"

#include <array>
#include <atomic>
#include <csignal>

namespace pikodane {

namespace {

constexpr std::array politeEnds{SIGTERM, SIGHUP, SIGINT};

// The polite end that came while held; 0 for none.
std::atomic<int> &politeEndThatCame()
{
    static std::atomic<int> signal{0};
    return signal;
}

extern "C" void notePoliteEnd(int signal)
{
    politeEndThatCame().store(signal);
}

} // namespace

// Handlers rather than a blocked mask: Qt's own threads would take a signal that only
// this thread blocks, and end the program there.
struct PoliteEndsHeld::Held
{
    std::array<struct sigaction, politeEnds.size()> previous = {};
    std::array<bool, politeEnds.size()> replaced = {};
};

PoliteEndsHeld::PoliteEndsHeld()
    : m_held(std::make_unique<Held>())
{
    politeEndThatCame().store(0);
    struct sigaction note = {};
    note.sa_handler = notePoliteEnd; // NOLINT(cppcoreguidelines-pro-type-union-access)
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < politeEnds.size(); ++i) {
        if (::sigaction(politeEnds[i], nullptr, &m_held->previous[i]) != 0)
            continue;
        // A signal the program was told to ignore (as nohup does) stays ignored.
        if (m_held->previous[i].sa_handler ==
            SIG_IGN) // NOLINT(cppcoreguidelines-pro-type-union-access)
            continue;
        m_held->replaced[i] = ::sigaction(politeEnds[i], &note, nullptr) == 0;
    }
}

PoliteEndsHeld::~PoliteEndsHeld()
{
    for (std::size_t i = 0; i < politeEnds.size(); ++i) {
        if (m_held->replaced[i])
            static_cast<void>(::sigaction(politeEnds[i], &m_held->previous[i], nullptr));
    }
    if (const int signal = politeEndThatCame().exchange(0))
        static_cast<void>(::raise(signal));
}

void ignoreFileSizeLimitSignal()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN; // NOLINT(cppcoreguidelines-pro-type-union-access)
    sigemptyset(&ignore.sa_mask);
    static_cast<void>(::sigaction(SIGXFSZ, &ignore, nullptr));
}

} // namespace pikodane
