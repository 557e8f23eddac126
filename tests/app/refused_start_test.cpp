// SPDX-License-Identifier: GPL-3.0-or-later
// A start refused because a game runs already shows its box and then ends
// with exit code 1; a launcher that stops it on seeing its line must get
// that code too, even when the stop comes after the box went.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"

TEST(RefusedStart, AStopAfterTheBoxWentLeavesTheExitCode)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No display: the box cannot be shown, and its process ends at
            // once, before the stop comes.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            ShowDetachedMessageBox("refused start", "A game is already in progress");
            kill(getpid(), signal);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << strsignal(signal) << ": "
            << (WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status)) : "exit code");
    }
}
