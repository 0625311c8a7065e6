// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// Measures a program's start-up from outside: starts it on the X display in $DISPLAY,
// waits for its first top-level window to be mapped (the window shown), and reads its
// resident memory a moment later, once the window has painted. Repeats `runs` times after
// one warm-up run and prints the median and the smallest figures:
//   startup_probe RUNS PROGRAM [ARGS...]
//   -> "startup_ms <median> <min> rss_kB <median> <min>"
// The program needs no switch of its own: it is ended with SIGTERM after each run.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Run
{
    double startupMs = 0;
    long rssKb = 0;
};

std::optional<Run> measure(xcb_connection_t *connection, char **command)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    std::optional<Run> run;
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!run && Clock::now() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection))
                break;
            poll(&fd, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const Clock::time_point shown = Clock::now();
            run = Run{std::chrono::duration<double, std::milli>(shown - start).count(), 0};
        }
        std::free(event);
    }
    if (run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run->rssKb = residentKilobytes(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Drop the unmap and destroy events of this run.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);
    return run;
}

template<typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    std::vector<double> times;
    std::vector<long> memory;
    for (int i = 0; i <= runs; ++i) {
        const auto run = measure(connection, argv + 2);
        if (!run) {
            std::fprintf(stderr, "%s: no window was shown\n", argv[2]);
            return 1;
        }
        if (i == 0)
            continue; // warm-up: disk cache and font cache
        times.push_back(run->startupMs);
        memory.push_back(run->rssKb);
    }
    std::printf("startup_ms %.1f %.1f rss_kB %ld %ld\n", median(times),
                *std::min_element(times.begin(), times.end()), median(memory),
                *std::min_element(memory.begin(), memory.end()));
    xcb_disconnect(connection);
    return 0;
}
