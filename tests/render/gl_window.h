// SPDX-License-Identifier: GPL-3.0-or-later
// A window as the game makes it, for the tests that put an OpenGL device on
// it; BASE is gtest's Test or TestWithParam.
#pragma once

#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/window.h"

template <typename BASE = ::testing::Test> class GLWINDOWTEST : public BASE {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformInit()) << PlatformError();
        g_hWnd = CreatePlatformWindow(WINDOW_TITLE);
        ASSERT_NE(g_hWnd, nullptr) << PlatformError();
    }

    void TearDown() override
    {
        if (g_hWnd)
            DestroyPlatformWindow(g_hWnd);
        g_hWnd = nullptr;
        PlatformShutdown();
    }
};
