// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance guard is keyed by the X server a DISPLAY reaches, not
// by how the text spells it.
#include <gtest/gtest.h>

#include "platform/window_sdl.h"

TEST(Guard, EverySpellingOfOneServerGivesOneKey)
{
    struct CASE {
        const char* display;
        const char* server;
    };
    const CASE cases[] = {
        {":110", ":110"},
        {"unix:110", ":110"},
        {":0110", ":110"},
        {":110.1", ":110"},
        {"unix:0110.0", ":110"},
        {"unix/:110", ":110"},
        {"unix/host:110", ":110"},
        {":11", ":11"},
        {"host:110", "host:110"},
        {"tcp/host:110.0", "host:110"},
        // Nothing to parse: the text is the key.
        {"", ""},
        {"nonsense", "nonsense"},
        {":x1", ":x1"},
        {":1x", ":1x"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(X11ServerName(c.display), c.server) << c.display;
}
