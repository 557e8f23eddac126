// SPDX-License-Identifier: GPL-3.0-or-later
// A player made of code: it reads the world as the screen would show it
// and works the mouse and keyboard of a GAMEHARNESS. It starts games, flies
// the ship against gravity, shoots stations, drops both bombs, fires the
// static gun, tows and siphons pods with the tractor beam, and types a name
// when a score makes the table.
#pragma once

#include <cstdint>

#include "math/vector.h"

class GAMEHARNESS;
class C3DOBJECT;

// What the autopilot has done, for the tests that want each thing tried.
struct AUTOPILOTLOG {
    int64_t shots = 0;
    int64_t bombs = 0;
    int64_t clusterBombs = 0;
    int64_t staticGunSteps = 0;
    int64_t tractorToggles = 0;
    int64_t gamesStarted = 0;
    int64_t namesEntered = 0;
};

class AUTOPILOT {
public:
    explicit AUTOPILOT(GAMEHARNESS& game) : game(game) {}

    // Sets this pass's input from the world.
    void Drive();
    // Drive, then run the pass.
    bool Pass();
    // Only flies: this pass's input holds the ship at the point.
    void Hover(VECTOR point);
    // Passes until `steps` fixed steps have run with the autopilot flying.
    void Play(int64_t steps);

    AUTOPILOTLOG log;

private:
    enum TASK { TASK_SHOOT, TASK_BOMB, TASK_CLUSTER, TASK_STATIC, TASK_TOW, TASK_COUNT };

    void Attract();
    void NameEntry();
    void Fly();
    void StartTask(TASK next);
    // Ends the task this many steps from now (sooner if it was ending anyway).
    void FinishTask(int64_t delaySteps);
    // Hovers at the post until the ship has held still near it for a while;
    // true from the pass after that until the aiming phase ends.
    bool SettleAt(VECTOR post, float within, float slowerThan);
    void Shoot(C3DOBJECT* station);
    void Drop(C3DOBJECT* station, int weapon);
    void StaticGun(C3DOBJECT* station);
    void Tow();
    // Steers toward the point, never lower than `clearance` over the ground
    // below and ahead; thrust by pulses.
    void HoverAt(VECTOR target, float clearance = 160);
    // Turns the nose to the angle (radians from straight up, positive to +x)
    // with no thrust; true once it points there.
    bool Aim(float angle, float tolerance);
    bool SelectWeapon(int weapon);
    void Click(uint32_t button);
    void TapKey(int scanCode);

    GAMEHARNESS& game;
    // This pass's input, handed to the harness at the end of the decision.
    uint32_t buttons = 0;
    float turn = 0;
    float wheel = 0;
    int keyToRelease = 0;
    uint32_t lastButtons = 0;
    float lastWheel = 0;
    float thrustDebt = 0;
    // The ship as this pass found it.
    VECTOR here{};
    VECTOR velocity{};
    float noseAngle = 0;

    TASK task = TASK_SHOOT;
    int taskNumber = 0;
    int64_t taskEndStep = 0;
    int64_t phaseStartStep = 0;
    C3DOBJECT* target = nullptr;
    bool aiming = false;
    bool towing = false;
    float towFromX = 0;
    int side = 1;
    const char* nameLeft = nullptr;
};
