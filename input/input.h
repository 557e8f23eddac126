// Mouse and game controllers, read once per fixed step.
#pragma once

#include <cstdint>

#include "math/vector.h"

class CINPUT {
public:
    CINPUT();
    virtual ~CINPUT();
    virtual void CreateDevices();
    virtual void ReleaseDevices();
    virtual void UpdateDevices(float stepSeconds);

    // The application's deactivation releases the mouse device without
    // touching mouseAcquired.
    void UnacquireMouseDevice();

    bool mouseAcquired = false;
    uint32_t mouseButtons = 0;
    uint32_t previousMouseButtons = 0;
    VECTOR mouseMotion{};  // x, y and wheel (z) of the last read
    int32_t controllerCount = 0;
    VECTOR controllerSticks[4][2]{};
    uint8_t controllerButtons[4][32]{};
    uint8_t previousControllerButtons[4][32]{};
    uint32_t hatDirection[4]{};
    uint32_t previousHatDirection[4]{};
};

extern CINPUT* g_Input;

void CreateInput();
void DestroyInput();
void AcquireMouse();
void UnacquireMouse();
bool MouseButtonDown(uint32_t mask);
bool MouseButtonPressed(uint32_t mask);
bool ControllerButtonDown(int controller, int button);
bool ControllerButtonPressed(int controller, int button);
void GetControllerStick(VECTOR& out, int controller, int stick);
