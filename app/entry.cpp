// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/entry.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "app/application.h"
#include "app/gamefolder.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/timing.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/replay.h"
#include "platform/window.h"
#include "scene/mesh.h"

namespace {

constexpr int SCAN_ESCAPE = 1;

OPTIONS g_Options;

void LogTimestamp(const char* what)
{
    char date[16] = "", clock[16] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    Log("Application %s on %s @ %s", what, date, clock);
}

void Dispatch(const MESSAGE& message)
{
    if (g_App)
        g_App->MsgProc(g_hWnd, message.id, message.wparam, message.lparam);
}

// A pass that ran no step has nothing to draw: rather than spin, wait for
// the next message (a press wakes the loop at once) or the next step.
void SleepUntilNextStep()
{
    int milliseconds = static_cast<int>(std::ceil(SecondsToNextStep() * 1000.0f));
    if (milliseconds > 0)
        WaitWithoutTakingPlatformMessage(milliseconds);
}

// The game's textures and sounds for play come after its first frame (the
// loop also runs applications that have none).
void LoadPlayAssetsOnceShown(bool& loaded)
{
    if (loaded || !g_Game || g_StepsThisFrame == 0)
        return;
    g_Game->PreloadPlayAssets();
    loaded = true;
}

}  // namespace

// The command line chooses the window over the settings.
void CreateMainWindow()
{
    bool windowed = g_Options.windowChosen ? g_Options.windowed : !PlayerSettings().fullscreen;
    g_hWnd = CreatePlatformWindow(WINDOW_TITLE, windowed);
    SetFullscreen(!windowed);
}

void DestroyMainWindow()
{
    if (g_hWnd)
        DestroyPlatformWindow(g_hWnd);
    g_hWnd = nullptr;
}

void CreateGame()
{
    g_Game = new CGAME();
    ApplyPlayerSettings();
    // The textures and sounds only play needs come once the first screen
    // is up (MessageLoop).
    g_Game->InitFirstScreen();
    if (FirstStart())
        OpenFirstStartCard();
}

void DestroyGame()
{
    g_Game->Shutdown();
    delete g_Game;
    g_Game = nullptr;
}

void MessageLoop()
{
    g_FrameStart = ReadCounter();
    bool playAssetsLoaded = false;
    while (g_Running) {
        MESSAGE message;
        if (g_Active) {
            while (PeekPlatformMessage(message))
                Dispatch(message);
        } else if (WaitAndTakePlatformMessage(message)) {
            Dispatch(message);
        }
        if (g_App->EscapeEndsProgram() && KeyPressed(SCAN_ESCAPE)) {
            g_Running = false;
            break;
        }
        if (!g_Running)
            break;
        g_App->Frame();
        LoadPlayAssetsOnceShown(playAssetsLoaded);
        if (g_Active && g_StepsThisFrame == 0)
            SleepUntilNextStep();
    }
}

int RunProgram(int argc, const char* const* argv)
{
    OPTIONSRESULT parsed = ParseOptions(argc, argv, g_Options);
    if (parsed != OPTIONSRESULT::PLAY)
        return parsed == OPTIONSRESULT::EXIT_OK ? 0 : 2;
    // Read before the game folder is entered, which moves the working
    // directory a relative name was given from.
    REPLAY replay;
    std::string message;
    if (g_Options.replay && !LoadReplay(g_Options.replay, replay, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return REPLAY_FAILED;
    }
    // Without its data the game has nothing to show, and the folder it was
    // started from is not its own to write.
    if (!EnterGameFolder())
        return 1;
    // Without a display there is no game; say so and fail rather than exit
    // quietly as if the game had been played.
    if (!PlatformInit()) {
        std::fprintf(stderr, "orbiant3d: cannot open a window: %s\n", PlatformError());
        return 1;
    }
    // One game per desktop: the guard is keyed by the display just opened.
    // A refused start is not a success, and a launcher that stops it must
    // not wait on the box.
    if (!AcquireSingleInstance("orbiant3d")) {
        PlatformShutdown();
        ShowDetachedMessageBox(WINDOW_TITLE, "A game is already in progress");
        return 1;
    }
    SuspendScreenSaver();
    std::remove("debuglog.txt");
    LogTimestamp("started");
    PrereadTerrain();
    LoadPlayerSettings();
    CreateMainWindow();
    if (g_hWnd) {
        CreateGame();
        // Start-up is over: the reading thread ends here, before the first
        // frame, and a read the world did not take frees its memory.
        DropMeshPrereads();
        if (g_Options.replay)
            StartReplay(std::move(replay), g_Options.replay);
        MessageLoop();
        DestroyGame();
    } else {
        std::fprintf(stderr, "orbiant3d: cannot open a window: %s\n", PlatformError());
        g_ExitCode = 1;
    }
    DestroyMainWindow();
    LogTimestamp("stopped");
    RestoreScreenSaver();
    PlatformShutdown();
    return g_ExitCode;
}
