// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "platform/window.h"

namespace {

// The signals that end a wait for the box; one the process was started
// with ignored (nohup, a background job) stays ignored.
sigset_t StopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&stops, signal);
    }
    return stops;
}

// The box's own process: in a group of its own, so that the box SDL forks
// from it goes with it, and gone when we are.
[[noreturn]] void RunBox(pid_t parent, const sigset_t& previous, const char* caption, const char* text)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr);
    _exit(0);
}

// Waits until the box is answered (or could not be shown), or until a stop
// signal comes: then the box is closed.
void AwaitBox(pid_t box, const sigset_t& waited)
{
    for (;;) {
        int status = 0;
        pid_t done = waitpid(box, &status, WNOHANG);
        if (done == box || (done < 0 && errno != EINTR))
            return;
        int signal = sigwaitinfo(&waited, nullptr);
        if (signal == SIGCHLD || (signal < 0 && errno == EINTR))
            continue;
        kill(-box, SIGKILL);
        waitpid(box, &status, 0);
        return;
    }
}

}  // namespace

void ShowDetachedMessageBox(const char* caption, const char* text)
{
    // Held from before the line is printed: a launcher that stops us on
    // seeing it must not find the signal's default action still in place.
    sigset_t waited = StopSignals();
    sigaddset(&waited, SIGCHLD);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &waited, &previous);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    pid_t parent = getpid();
    pid_t box = fork();
    if (box == 0)
        RunBox(parent, previous, caption, text);
    if (box > 0) {
        setpgid(box, box);
        AwaitBox(box, waited);
    }
    // The signals stay held: the caller only ends the process, with an exit
    // code of its own, and a stop that comes after the box went (at once
    // where none can be shown) must not end it by the signal instead.
}
