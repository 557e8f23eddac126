// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the shell's virtual hooks, the keyboard state and
// the globals of the program's spine.
#pragma once

#include <cstdint>

#include "math/vector.h"
#include "platform/program.h"

class CGAMEOBJECT;
class CGAME;

constexpr float STEP_SECONDS = 0.0167f;
// More characters than a name holds can wait between two steps.
constexpr int TYPED_AHEAD_LIMIT = 64;

class CAPPLICATION {
public:
    CAPPLICATION();
    virtual ~CAPPLICATION();
    virtual int DoDialog(const char* templateName, void* dialogProc);
    virtual int DoMessageBox(const char* text, const char* caption, uint32_t style);
    virtual void ShowMouseCursor(bool show);
    virtual void Init();
    virtual void Shutdown();
    virtual void SetPaused(bool paused);
    virtual void PausedStep(float frameSeconds);
    virtual void Step(float stepSeconds);
    virtual void Frame();
    virtual intptr_t MsgProc(WINDOW* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    virtual void Unused(int32_t, int32_t);
    virtual bool CanCollide(CGAMEOBJECT* a, CGAMEOBJECT* b);
    virtual void OnContact(CGAMEOBJECT* a, CGAMEOBJECT* b, VECTOR position, VECTOR normal, float depth);
    virtual void OnCollide(CGAMEOBJECT* a, CGAMEOBJECT* b);
    virtual void OnSeparate(CGAMEOBJECT* a, CGAMEOBJECT* b);
    virtual void Update(float stepSeconds);
    virtual void DebugCamera(float stepSeconds, float speed);
    // Whether Escape ends the program now; where it does not, the step reads
    // it (a game in play opens its menu with it).
    virtual bool EscapeEndsProgram() const;
    // A screen over the game (a menu, the options, a card) takes the keys:
    // the single-step key rests and the screen keeps answering.
    virtual bool ScreenTakesKeys() const;
    // A setting changed: the settings file follows (app/settings.cpp).
    virtual void SettingsChanged();

    uint8_t keys[256];
    // Keys released before anyone read their press: KeyPressed still reports
    // them until the end of the next step.
    uint8_t taps[256];
    // Presses beyond the one keys/taps hold, each given to a later step in
    // turn: a slow frame brings several steps' worth of presses at once,
    // and every one counts.
    uint8_t pressesWaiting[256];
    // The oldest typed character not yet taken, and those typed after it,
    // oldest first: one slow frame can bring several keys, and none may be
    // lost.
    int8_t lastChar;
    int8_t typedAfter[TYPED_AHEAD_LIMIT];
    int typedAfterCount;
    float cameraSpeedScale;
    float runTime;
    float stepAccumulator;
    // A name is being typed: its keys are the name's, so the debug keys rest.
    bool typingText;
    // Whether the game was paused when the window last lost the focus, so
    // that coming back restores a pause the player chose.
    bool pausedWhenLeft;
};

extern CAPPLICATION* g_App;
extern CGAME* g_Game;
extern bool g_Active;
extern bool g_PhysicsEnabled;
extern bool g_Paused;
extern uint8_t g_MouseButtons;
// Buttons that went down since the input object last read g_MouseButtons, so
// a click shorter than a step is still seen.
extern uint8_t g_MouseButtonTaps;

// Keyboard state by set-1 scan code; KeyPressed consumes what it reports.
// A key pressed and released within one step counts as one press.
uint8_t KeyDown(int scanCode);
bool KeyPressed(int scanCode);
// After a step: a press it read makes way for the next one waiting, which
// the next step finds as a tap; a press it left unread is dropped with those
// waiting behind it.
void ForgetUnreadTaps();
// Every press not yet read is dropped, those waiting included; keys still
// held stay held.
void ForgetPresses();
// Once lastChar has been taken (set to 0), moves the next character typed
// after it into lastChar; false when none waits.
bool TakeNextTypedChar();
// Drops every typed character not yet taken, lastChar included.
void ForgetTypedChars();

