#include "input/input.h"

// The devices arrive with the input layer; until then every control reads
// released and the sticks rest at the centre.

CINPUT* g_Input = nullptr;

CINPUT::CINPUT() { g_Input = this; }
CINPUT::~CINPUT() { g_Input = nullptr; }
void CINPUT::CreateDevices() {}
void CINPUT::ReleaseDevices() {}
void CINPUT::UpdateDevices(float) {}
void CINPUT::UnacquireMouseDevice() {}

void CreateInput()
{
    new CINPUT();
    g_Input->CreateDevices();
}

void DestroyInput()
{
    if (!g_Input)
        return;
    g_Input->ReleaseDevices();
    delete g_Input;
}

void AcquireMouse() {}
void UnacquireMouse() {}

bool MouseButtonDown(uint32_t mask) { return (g_Input->mouseButtons & mask) == mask; }

bool MouseButtonPressed(uint32_t mask)
{
    return (g_Input->mouseButtons & mask) == mask && (g_Input->previousMouseButtons & mask) != mask;
}

bool ControllerButtonDown(int controller, int button) { return g_Input->controllerButtons[controller][button] != 0; }

bool ControllerButtonPressed(int controller, int button)
{
    return g_Input->controllerButtons[controller][button] != 0 &&
           g_Input->previousControllerButtons[controller][button] == 0;
}

void GetControllerStick(VECTOR& out, int controller, int stick) { out = g_Input->controllerSticks[controller][stick]; }
