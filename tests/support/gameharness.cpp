// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gameharness.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/application.h"
#include "app/entry.h"
#include "app/timing.h"
#include "game/freshworld.h"
#include "game/game.h"
#include "game/menu.h"
#include "game/nameentry.h"
#include "game/pods.h"
#include "game/ship.h"
#include "game/state.h"
#include "game/weapons.h"
#include "input/input.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "scene/mesh.h"
#include "scene/object3d.h"
#include "support/harness.h"

namespace {
// Runs the real game in-process, with a program in place of the player and the clock. The
// constructor resets the loop's globals, installs the test clock and builds g_Game with fixed
// seeds; each Pass then advances the clock, delivers messages and runs one Frame, and Run,
// CaptureFrame and RecordFrame loop over Pass. Almost all state lives in globals shared with the
// game, so only one harness can be alive at a time, and the destructor puts the device factory,
// clock and seed source back.
constexpr int SCAN_ESCAPE = 1;
uint64_t g_HarnessSeed = 0;

// Null before a renderer exists and also when its device is the OpenGL one, so callers use it to
// tell the two modes apart.
RECORDINGDEVICE* Recording()
{
    return g_Renderer ? dynamic_cast<RECORDINGDEVICE*>(g_Renderer->Device()) : nullptr;
}
}  // namespace

GAMEFOLDER::GAMEFOLDER(const std::string& gameFolder, const std::string& leaveOut)
{
    namespace fs = std::filesystem;
    previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "orbiant-play-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place. On failure `path` stays empty, which
    // tells the destructor there is nothing to remove.
    if (!mkdtemp(pattern.data())) {
        std::perror("harness: mkdtemp");
        return;
    }
    path = pattern;
    std::istringstream omitted(leaveOut);
    // Every name is kept between spaces: "x tga" becomes " x tga ", so the search for " x " cannot
    // match part of a longer name.
    std::string word, skip = " ";
    while (omitted >> word)
        skip += word + " ";
    for (const char* folder : {"x", "tga", "snd"})
        if (skip.find(std::string(" ") + folder + " ") == std::string::npos)
            fs::create_directory_symlink(fs::path(gameFolder) / folder, fs::path(path) / folder);
    fs::current_path(path);
}

GAMEFOLDER::~GAMEFOLDER()
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Step out before deleting the folder. The error_code forms keep a failure here from throwing
    // out of a destructor.
    fs::current_path(previous, ignored);
    if (!path.empty()) {
        // A folder made read-only during the test could not be emptied. remove_all deletes the
        // links themselves, not the assets they point to.
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
}

void ResetGameGlobals()
{
    g_GameOver = true;
    g_NameEntry = false;
    CloseAllScreens();
    ResetName();
    g_LevelComplete = false;
    g_LevelCompleteTime = 0;
    g_Paused = false;
    g_PhysicsEnabled = true;
    SingleStepMode = false;
    g_Score = 0;
    g_Weapon = 0;
    // The handles are only overwritten; nothing here stops a sound.
    g_ImpactSound = NO_SOUND;
    g_FuelWarningSound = NO_SOUND;
    g_ThrustSound = NO_SOUND;
    g_WindSound = NO_SOUND;
    g_ProjectileCursor = 0;
    g_BombletsPending = false;
    g_BombRunSound = NO_SOUND;
    g_StaticSound = NO_SOUND;
    g_TractorSound = NO_SOUND;
    g_SiphonSound = NO_SOUND;
    g_Siphoning = false;
    g_RespawnTimer = 0;
    g_WreckSmokeTimer = 0;
    g_GroundHit.reset();
    g_WheelAccumulator = 0;
}

GAMEHARNESS::GAMEHARNESS(const HARNESSOPTIONS& options) : window(options.window)
{
    // What a fresh process starts with; earlier games in this process may
    // have left the loop's flags changed.
    g_Running = true;
    g_Active = true;
    g_MouseButtons = 0;
    g_MouseButtonTaps = 0;
    g_ExitCode = 0;
    ResetGameGlobals();
    UseTestClock();
    if (window) {
        if (!PlatformInit())
            std::fprintf(stderr, "harness: no display: %s\n", PlatformError());
        // As the game does, the terrain is read while the window opens.
        PrereadTerrain();
        CreateMainWindow();
    } else {
        SetGfxDeviceFactory(CreateRecordingDevice);
    }
    // As CreateGame does, with the streams seeded between the game object's
    // construction (which seeds them with the time) and the world's, and
    // every new game seeded alike, so that the same input gives the same
    // world, step for step.
    g_Game = new CGAME();
    // The lambda below captures nothing, so the seed reaches it through this global.
    g_HarnessSeed = options.seed;
    SeedRandom(g_HarnessSeed);
    g_NewGameSeed = [] { return g_HarnessSeed; };
    g_Game->Init();
    DropMeshPrereads();
    if (window)
        KeepGlDriverLoaded();
    // The harness is the mouse: buttons come from g_MouseButtons and motion
    // from what SetMotion leaves in the input object.
    UnacquireMouse();
    // Read from the test clock, which is not rewound between harnesses; only the difference from
    // here on counts.
    g_FrameStart = ReadCounter();
}

GAMEHARNESS::~GAMEHARNESS()
{
    DestroyGame();
    if (window) {
        DestroyMainWindow();
        PlatformShutdown();
    }
    SetGfxDeviceFactory(nullptr);
    RestoreRealClock();
    g_NewGameSeed = ClockSeed;
}

bool GAMEHARNESS::Pass(double seconds)
{
    if (!g_Running)
        return false;
    AdvanceTestClock(seconds);
    MESSAGE message;
    while (PeekPlatformMessage(message)) {
        // Other test programs open windows on the same display and take the
        // focus; a game that paused for them would stand still under test.
        if (message.id == MSG_ACTIVATEAPP)
            continue;
        g_App->MsgProc(g_hWnd, message.id, message.wparam, message.lparam);
    }
    // Tested after the messages, so an Escape press delivered in this pass already counts.
    if (g_App->EscapeEndsProgram() && KeyPressed(SCAN_ESCAPE))
        g_Running = false;
    if (!g_Running)
        return false;
    g_App->Frame();
    // A pass may run no step at all, and such a pass is not counted as a frame.
    steps += g_StepsThisFrame;
    if (g_StepsThisFrame > 0)
        ++frames;
    // The recording device would otherwise keep every call of the run.
    RECORDINGDEVICE* device = Recording();
    if (device && !(recordFrame && g_StepsThisFrame > 0))
        device->calls.clear();
    return true;
}

void GAMEHARNESS::Run(int64_t count)
{
    // The target is relative: after 100 steps, Run(50) stops at 150, or earlier if the loop ends.
    int64_t end = steps + count;
    while (steps < end && Pass(STEP_SECONDS)) {
    }
}

void GAMEHARNESS::SetButtons(uint32_t buttons) { g_MouseButtons = uint8_t(buttons); }

void GAMEHARNESS::SetMotion(float x, float wheel) { g_Input->mouseMotion = {x, 0, wheel}; }

void GAMEHARNESS::KeyDown(int scanCode) { SendKeyDown(scanCode); }

void GAMEHARNESS::KeyUp(int scanCode) { SendKeyUp(scanCode); }

void GAMEHARNESS::TypeChar(char character)
{
    // Going through uint8_t stops sign extension: where char is signed, -23 is sent as 233.
    g_App->MsgProc(g_hWnd, MSG_CHAR, uintptr_t(uint8_t(character)), 0);
}

const GFXIMAGE& GAMEHARNESS::CaptureFrame()
{
    // Static, so the returned reference outlives the call.
    static const GFXIMAGE none;
    GFXDEVICE* device = RendererDevice();
    if (!device || Recording())
        return none;
    // Asked for before the passes, which repeat until one of them has run a step.
    device->CaptureNextFrame();
    int64_t before = frames;
    while (frames == before && Pass(STEP_SECONDS)) {
    }
    return device->CapturedFrame();
}

const RECORDINGDEVICE* GAMEHARNESS::RecordFrame()
{
    RECORDINGDEVICE* device = Recording();
    if (!device)
        return nullptr;
    int64_t before = frames;
    recordFrame = true;
    while (frames == before && Pass(STEP_SECONDS)) {
    }
    recordFrame = false;
    // Read the calls before the next ordinary Pass, which clears them.
    return device;
}

namespace {
bool Finite(VECTOR v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ODE vectors carry a fourth padding element, which is not checked.
bool Finite(const dReal* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
}  // namespace

int CountNonFinitePoses()
{
    int bad = 0;
    for (CGAMEOBJECT* object : g_Objects) {
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        if (!o)
            continue;
        QUATERNION q = o->rotation;
        bool ok = Finite(o->position) && Finite(o->scale) && std::isfinite(q.x) && std::isfinite(q.y) &&
                  std::isfinite(q.z) && std::isfinite(q.w);
        for (const auto& row : o->world.m)
            for (float m : row)
                ok = ok && std::isfinite(m);
        if (o->body)
            ok = ok && Finite(dBodyGetPosition(o->body)) && Finite(dBodyGetLinearVel(o->body)) &&
                 Finite(dBodyGetAngularVel(o->body));
        // An object adds one at most, however many of its values are bad.
        bad += !ok;
    }
    return bad;
}

int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    return int64_t(usage.ru_maxrss) * 1024;
}

int64_t CurrentResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        // The second field is the resident set in pages: 1000 pages of 4096 bytes give 4096000. An
        // unreadable file gives 0.
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return int64_t(resident) * sysconf(_SC_PAGESIZE);
}
