// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-step frame driver, the debug keys and the timing overlay.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/application.h"
#include "app/timing.h"
#include "game/replay.h"
#include "input/input.h"
#include "physics/physicsworld.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/passes.h"
#include "sound/soundmanager.h"

int64_t g_CounterFrequency = 1;
int64_t g_FrameStart = 0;

bool OverlayFps = false;
bool OverlayTiming = false;
bool OverlayCamPos = false;
bool SingleStepMode = false;
int32_t DebugCameraSpeed = 100;
int16_t g_StepsThisFrame = 0;
float g_InstantFps = 0;
float g_SmoothedFps = 0;

// Each wheel notch doubles or halves the debug camera's speed; past 2^20 a
// doubling would soon overflow, and the camera could not be steered anyway.
constexpr int32_t MIN_DEBUG_CAMERA_SPEED = 1;
constexpr int32_t MAX_DEBUG_CAMERA_SPEED = 1 << 20;

namespace {

constexpr int SCAN_ENTER = 28;
constexpr int SCAN_TAB = 15;
constexpr int SCAN_LCONTROL = 29;
constexpr int SCAN_C = 46;
constexpr int SCAN_F = 33;
constexpr int SCAN_T = 20;
constexpr int SCAN_GRAVE = 41;
constexpr int SCAN_W = 17;
constexpr int SCAN_A = 30;
constexpr int SCAN_S = 31;
constexpr int SCAN_D = 32;

// Exponential smoothing through a carried remainder: A = 0.05 (x + R) and
// R = (x + R) - A, which is A <- 0.05 x + 0.95 A starting from 0. `value`
// shows its initial reading until the first sample.
struct SMOOTHED {
    float value;
    float remainder = 0;

    void Add(float sample)
    {
        float s = sample + remainder;
        value = 0.05f * s;
        remainder = s - value;
    }
};

SMOOTHED g_FpsSmoothing{0};
SMOOTHED g_UpdateTime{1.0f};
SMOOTHED g_PhysicsTime{1.0f};
SMOOTHED g_RenderTime{1.0f};
// Real time since the last drawn frame: the frame rate counts what was
// drawn, not the passes of the loop that only waited.
float g_SinceDrawnFrame = 0;
int g_StepsSinceDrawnFrame = 0;
// A world standing still (paused, or the attract screen's terrain) under
// slowly pulsing texts: a frame every few steps shows it as well, at a
// fraction of the cost. The first frame after it moves comes at most that
// many steps late; from then on every step is drawn.
constexpr int STILL_FRAME_STEPS = 4;
float g_DebugYaw = 0;
float g_DebugPitch = 0;

void QueueOverlayLines(float dt)
{
    int16_t y = static_cast<int16_t>(g_Renderer->screenHeight - 15);
    if (OverlayFps) {
        float fps = OverlayTiming ? 1.0f / g_RenderTime.value : g_SmoothedFps;
        g_Renderer->DrawText(0, y, 0.5f, 0.5f, 0.5f, 1.0f, "FPS%03ld L%ld P%06ld O%04ld T%03ld", long(fps),
                             long(g_StepsThisFrame), long(g_Renderer->primitivesDrawn),
                             long(g_Renderer->objectsDrawn), long(g_Renderer->TextureCount()));
        y -= 15;
    }
    if (OverlayTiming) {
        g_Renderer->DrawText(0, y, 0.5f, 0.5f, 0.5f, 1.0f, "DT%f RT%f PT%f TT%f", double(dt),
                             double(g_RenderTime.value), double(g_PhysicsTime.value), double(g_UpdateTime.value));
        y -= 15;
    }
    if (OverlayCamPos) {
        VECTOR p = g_Renderer->cameraPosition;
        g_Renderer->DrawText(0, y, 0.5f, 0.5f, 0.5f, 1.0f, "CAM_POS %f,%f,%f", double(p.x), double(p.y),
                             double(p.z));
    }
}

void CountDrawnFrame()
{
    if (g_SinceDrawnFrame != 0) {
        g_InstantFps = 1.0f / g_SinceDrawnFrame;
        g_FpsSmoothing.Add(g_InstantFps);
        g_SmoothedFps = g_FpsSmoothing.value;
    }
    g_SinceDrawnFrame = 0;
    g_StepsSinceDrawnFrame = 0;
}

// Counted as the loop below runs them, with the same float subtractions.
int StepsDue(float accumulator)
{
    int steps = 0;
    for (; accumulator >= STEP_SECONDS; accumulator -= STEP_SECONDS)
        ++steps;
    return steps;
}

void RunOneStep(CAPPLICATION& app, float frameDelta)
{
    StepInputBegins();
    g_TextCount = 0;
    g_PanelCount = 0;
    g_SoundManager->SetListener(g_Renderer->cameraPosition, g_Renderer->cameraForward, g_Renderer->cameraUp);
    app.Step(STEP_SECONDS);
    int64_t clock = OverlayTiming ? ReadCounter() : 0;
    g_SoundManager->UpdateSounds(STEP_SECONDS);
    g_Input->UpdateDevices(STEP_SECONDS);
    StepInputRead();
    TickPass(STEP_SECONDS);
    app.Update(STEP_SECONDS);
    if (OverlayTiming)
        g_UpdateTime.Add(ElapsedSeconds(clock));
    if (g_Paused) {
        app.PausedStep(frameDelta);
    } else if (g_PhysicsEnabled) {
        BeginTouchPass();
        g_Physics->StepWorld(STEP_SECONDS);
        EndTouchPass();
    }
    if (OverlayTiming)
        g_PhysicsTime.Add(ElapsedSeconds(clock));
    // What the step marked for removal goes before the next step sees it.
    DestroyPass();
    StepInputEnds();
}

}  // namespace

int64_t ReadCounter() { return PerformanceCounter(); }

float ElapsedSeconds(int64_t& counter)
{
    int64_t now = ReadCounter();
    float seconds = static_cast<float>(now - counter) / static_cast<float>(g_CounterFrequency);
    counter = now;
    return seconds;
}

void RestartFrameClock() { g_FrameStart = ReadCounter(); }

float SecondsToNextStep()
{
    float since = static_cast<float>(ReadCounter() - g_FrameStart) / static_cast<float>(g_CounterFrequency);
    return STEP_SECONDS - g_App->stepAccumulator - since;
}

void CAPPLICATION::Frame()
{
    float dt = ElapsedSeconds(g_FrameStart);
    runTime += dt;
    g_SinceDrawnFrame += dt;
    if (KeyDown(SCAN_TAB) && !typingText) {
        dt *= 0.1f;
        g_PhysicsEnabled = true;
    }
    ReplayFrameBegins();
    // A stall beyond this is dropped, not played back unattended.
    stepAccumulator = std::min(stepAccumulator + ReplayFrameSeconds(dt), MAX_CATCH_UP_SECONDS);
    g_Input->ShareMotionOver(StepsDue(stepAccumulator));
    int16_t steps = 0;
    while (stepAccumulator >= STEP_SECONDS && StepInputAvailable()) {
        RunOneStep(*this, dt);
        ForgetUnreadTaps();
        stepAccumulator -= STEP_SECONDS;
        ++steps;
    }
    ReplayFrameEnds();
    g_StepsThisFrame = steps;
    g_StepsSinceDrawnFrame += steps;
    if (steps > 0 && (!g_Renderer->sceneStill || g_StepsSinceDrawnFrame >= STILL_FRAME_STEPS)) {
        CountDrawnFrame();
        QueueOverlayLines(dt);
        int64_t clock = OverlayTiming ? ReadCounter() : 0;
        g_Renderer->ApplyView();
        g_Renderer->DrawFrame();
        if (OverlayTiming)
            g_RenderTime.Add(ElapsedSeconds(clock));
        // The game stands still while a screenshot is written.
        if (g_Renderer->SaveRequestedScreenshot())
            RestartFrameClock();
    }
}

void CAPPLICATION::Step(float stepSeconds)
{
    // The pad's Escape, for a player without a keyboard.
    if (ControllerButtonDown(0, PAD_BACK) && ControllerButtonDown(0, PAD_START))
        g_Running = false;
    if (typingText) {
        // A grave accent typed is a letter, never a later toggle, and Enter
        // is the name's: single-step mode keeps the world frozen while the
        // name entry takes its keys (Update).
        KeyPressed(SCAN_GRAVE);
        g_PhysicsEnabled = !SingleStepMode;
        return;
    }
    if (ScreenTakesKeys()) {
        // Enter and the mouse are the screen's; the world under it holds by
        // its own pause, and single-step mode comes back once it closes.
        KeyPressed(SCAN_GRAVE);
        g_PhysicsEnabled = true;
        return;
    }
    if (KeyDown(SCAN_LCONTROL)) {
        if (KeyPressed(SCAN_C))
            OverlayCamPos = !OverlayCamPos;
        else if (KeyPressed(SCAN_F))
            OverlayFps = !OverlayFps;
        else if (KeyPressed(SCAN_T))
            OverlayTiming = !OverlayTiming;
    }
    if (SingleStepMode) {
        g_PhysicsEnabled = false;
        if (ControllerButtonPressed(0, 11) || KeyPressed(SCAN_ENTER))
            g_PhysicsEnabled = true;
        float wheel = g_Input->mouseMotion.z;
        if (wheel < 0)
            DebugCameraSpeed = std::min(DebugCameraSpeed, MAX_DEBUG_CAMERA_SPEED / 2) * 2;
        else if (wheel > 0)
            DebugCameraSpeed = std::max(DebugCameraSpeed / 2, MIN_DEBUG_CAMERA_SPEED);
        DebugCamera(stepSeconds, static_cast<float>(DebugCameraSpeed));
        g_Renderer->DrawText(static_cast<int16_t>(g_Renderer->screenWidth - 15),
                             static_cast<int16_t>(g_Renderer->screenHeight - 15), 1, 1, 1, 1, "S");
    }
    if ((ControllerButtonDown(0, 10) && ControllerButtonPressed(0, 11)) || KeyPressed(SCAN_GRAVE)) {
        SingleStepMode = !SingleStepMode;
        g_PhysicsEnabled = !SingleStepMode;
    }
}

void CAPPLICATION::DebugCamera(float stepSeconds, float speed)
{
    g_DebugYaw += g_Input->mouseMotion.x;
    g_DebugPitch += g_Input->mouseMotion.y;
    MATRIX r = MatrixRotationYawPitchRoll(g_DebugYaw * DEG_TO_RAD, g_DebugPitch * DEG_TO_RAD, 0);
    VECTOR v{};
    if (KeyDown(SCAN_W))
        v.z = speed;
    else if (KeyDown(SCAN_S))
        v.z = -speed;
    if (KeyDown(SCAN_A))
        v.x = -speed;
    else if (KeyDown(SCAN_D))
        v.x = speed;
    VECTOR eye = g_Renderer->cameraPosition + Vec3TransformNormal(v, r) * (cameraSpeedScale * stepSeconds);
    VECTOR at = eye + Vec3TransformNormal({0, 0, 100}, r);
    g_Renderer->SetCameraLookAt(eye, at, {0, 1, 0});
}

void CAPPLICATION::PausedStep(float)
{
    float a = std::sin(runTime);
    g_Renderer->DrawText(CENTRED, CENTRED, 1, 1, 1, a, "- P A U S E D -");
}
