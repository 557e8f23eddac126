// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/autopilot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/application.h"
#include "game/state.h"
#include "game/world.h"
#include "input/input.h"
#include "physics/physicsworld.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"
#include "support/gameharness.h"

namespace {

constexpr int SCAN_ENTER = 28;
constexpr int SCAN_SPACE = 57;
constexpr float PI = 3.14159265f;
// Full thrust, in units per second squared: the ship's force of
// 5,000,000 x step per step on its mass of 250.
constexpr float THRUST_ACCELERATION = 5000000.0f * STEP_SECONDS / 250.0f;
constexpr float GRAVITY = 20;
// The ship's horizontal drag, as an acceleration per unit of speed.
constexpr float DRAG = THRUST_ACCELERATION / 1000.0f;
// One unit of mouse motion turns the nose by this many radians a step
// (the ship spins at 0.55 rad/s per unit, toward +x for positive motion).
constexpr float TURN_PER_UNIT = 0.55f * STEP_SECONDS;
constexpr float MAX_TURN = 10;
constexpr float TOW_CLEARANCE = 90;
constexpr int64_t TASK_STEPS = 1800;   // 30 s before a task is given up
constexpr int64_t SETTLE_STEPS = 30;   // hovering still before aiming
constexpr int64_t AIM_STEPS = 45;      // nose down, falling, at most this long
constexpr int64_t GUN_STEPS = 90;      // the static gun held this long
constexpr int64_t TOW_STEPS = 480;     // a pod towed and siphoned this long
const char* const NAME = "AUTOPILOT";

// The order of the tasks, repeated: every weapon and the beam come round.
constexpr int PLAN[] = {0, 0, 1, 0, 4, 2, 0, 3, 4};

struct SHIP {
    VECTOR p;
    VECTOR v;
    float angle;  // of the nose, from straight up, positive toward +x
};

float Wrap(float angle)
{
    while (angle > PI)
        angle -= 2 * PI;
    while (angle <= -PI)
        angle += 2 * PI;
    return angle;
}

float Length(VECTOR v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool ReadShip(SHIP& ship)
{
    if (!g_Player || !g_Player->body || !g_Player->IsActive() || !g_Player->IsVisible())
        return false;
    const dReal* p = dBodyGetPosition(g_Player->body);
    const dReal* v = dBodyGetLinearVel(g_Player->body);
    const dReal* r = dBodyGetRotation(g_Player->body);
    ship.p = {float(p[0]), float(p[1]), float(p[2])};
    ship.v = {float(v[0]), float(v[1]), float(v[2])};
    ship.angle = std::atan2(float(r[1]), float(r[5]));
    return true;
}

// Height of the ground at x in the play plane; the ray leaves the game's own
// last hit as it was.
float GroundAt(float x)
{
    if (!g_Terrain || !g_Terrain->geom)
        return -12500;
    RAYHIT saved = RayHit;
    RAYHIT* hit = RayCast(g_Terrain->geom, x, -10000, PLAY_PLANE_Z, 0, -1, 0, FLT_MAX);
    float y = hit ? hit->position.y : -12500;
    RayHit = saved;
    return y;
}

// Mouse motion that takes half the error off in one step.
float TurnFor(float error) { return std::clamp(error * 0.5f / TURN_PER_UNIT, -MAX_TURN, MAX_TURN); }

C3DOBJECT* NearestStation(VECTOR from)
{
    C3DOBJECT* best = nullptr;
    float bestDistance = FLT_MAX;
    for (C3DMESH* station : g_Stations) {
        if (!station || !station->IsActive() || !station->IsVisible())
            continue;
        float d = std::fabs(station->position.x - from.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = station;
        }
    }
    return best;
}

C3DOBJECT* NearestPod(VECTOR from)
{
    C3DOBJECT* best = nullptr;
    float bestDistance = FLT_MAX;
    for (C3DMESH* pod : g_FuelPods) {
        if (!pod || !pod->IsVisible())
            continue;
        float d = std::fabs(pod->position.x - from.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = pod;
        }
    }
    return best;
}

}  // namespace

bool AUTOPILOT::Pass()
{
    Drive();
    return game.Pass(STEP_SECONDS);
}

void AUTOPILOT::Drive()
{
    buttons = 0;
    turn = 0;
    wheel = 0;
    if (keyToRelease) {
        game.KeyUp(keyToRelease);
        keyToRelease = 0;
    }
    if (g_GameOver) {
        if (g_NameEntry)
            NameEntry();
        else
            Attract();
    } else {
        Fly();
    }
    game.SetButtons(buttons);
    game.SetMotion(turn, wheel);
    lastButtons = buttons;
    lastWheel = wheel;
}

void AUTOPILOT::Hover(VECTOR point)
{
    buttons = 0;
    turn = 0;
    wheel = 0;
    SHIP ship;
    if (ReadShip(ship)) {
        here = ship.p;
        velocity = ship.v;
        noseAngle = ship.angle;
        HoverAt(point);
    }
    game.SetButtons(buttons);
    game.SetMotion(turn, wheel);
    lastButtons = buttons;
}

void AUTOPILOT::Play(int64_t steps)
{
    int64_t end = game.steps + steps;
    while (game.steps < end && Pass()) {
    }
}

void AUTOPILOT::Attract()
{
    nameLeft = nullptr;
    Click(MOUSE_LEFT);
    if (buttons & MOUSE_LEFT) {
        ++log.gamesStarted;
        StartTask(TASK_SHOOT);
    }
}

void AUTOPILOT::NameEntry()
{
    if (!nameLeft)
        nameLeft = NAME;
    if (*nameLeft) {
        game.TypeChar(*nameLeft++);
        return;
    }
    TapKey(SCAN_ENTER);
    ++log.namesEntered;
    nameLeft = nullptr;
}

void AUTOPILOT::StartTask(TASK next)
{
    task = next;
    taskEndStep = game.steps + TASK_STEPS;
    phaseStartStep = game.steps;
    aiming = false;
    towing = false;
    target = nullptr;
    side = -side;
}

void AUTOPILOT::FinishTask(int64_t delaySteps) { taskEndStep = std::min(taskEndStep, game.steps + delaySteps); }

void AUTOPILOT::Fly()
{
    SHIP ship;
    if (!ReadShip(ship)) {
        // A wreck or the wait for the next ship: hands off.
        thrustDebt = 0;
        aiming = false;
        return;
    }
    here = ship.p;
    velocity = ship.v;
    noseAngle = ship.angle;
    bool taskOver = game.steps >= taskEndStep;
    if (task != TASK_TOW && (!target || !target->IsActive()))
        target = nullptr;
    if (!target && task != TASK_TOW)
        target = NearestStation(here);
    if (taskOver || (task != TASK_TOW && !target && !g_LevelComplete)) {
        taskNumber = (taskNumber + 1) % int(std::size(PLAN));
        StartTask(TASK(PLAN[taskNumber]));
        return;
    }
    if (!target && task != TASK_TOW) {
        // Level complete: wait in the air for the next wave.
        HoverAt({here.x, GroundAt(here.x) + 400, 0});
        return;
    }
    switch (task) {
    case TASK_SHOOT: Shoot(target); break;
    case TASK_BOMB: Drop(target, 0); break;
    case TASK_CLUSTER: Drop(target, 1); break;
    case TASK_STATIC: StaticGun(target); break;
    case TASK_TOW: Tow(); break;
    case TASK_COUNT: break;
    }
}

bool AUTOPILOT::SettleAt(VECTOR post, float within, float slowerThan)
{
    if (aiming)
        return true;
    HoverAt(post);
    if (Length(post - here) < within && Length(velocity) < slowerThan && game.steps - phaseStartStep > SETTLE_STEPS) {
        aiming = true;
        phaseStartStep = game.steps;
    }
    return false;
}

void AUTOPILOT::Shoot(C3DOBJECT* station)
{
    VECTOR s = station->position;
    if (!SettleAt({s.x - float(side) * 200, s.y + 230, 0}, 60, 35))
        return;
    if (Aim(std::atan2(s.x - here.x, s.y - here.y), 0.05f)) {
        Click(MOUSE_LEFT);
        log.shots += (buttons & MOUSE_LEFT) != 0;
    }
    if (game.steps - phaseStartStep > AIM_STEPS || velocity.y < -60) {
        aiming = false;
        phaseStartStep = game.steps;
    }
}

void AUTOPILOT::Drop(C3DOBJECT* station, int weapon)
{
    int32_t& stock = weapon == 0 ? g_Bombs : g_ClusterBombs;
    C3DSPRITE* carrier = weapon == 0 ? g_Bomb : g_ClusterBomb;
    if (stock <= 0) {
        FinishTask(0);  // nothing left to drop
        return;
    }
    if (!SelectWeapon(weapon))
        return;
    VECTOR s = station->position;
    HoverAt({s.x, s.y + 320, 0});
    if (std::fabs(here.x - s.x) < 60 && Length(velocity) < 40 && carrier && !carrier->IsVisible()) {
        Click(MOUSE_MIDDLE);
        if (buttons & MOUSE_MIDDLE) {
            ++(weapon == 0 ? log.bombs : log.clusterBombs);
            FinishTask(120);  // watch it land, then move on
        }
    }
}

void AUTOPILOT::StaticGun(C3DOBJECT* station)
{
    if (g_Fuel <= 30) {
        FinishTask(0);
        return;
    }
    if (!SelectWeapon(2))
        return;
    VECTOR s = station->position;
    if (!SettleAt({s.x - float(side) * 160, s.y + 170, 0}, 50, 30))
        return;
    // The beam works on the ground: aim at the station's foot.
    float footY = s.y - station->radius * 0.8f;
    if (Aim(std::atan2(s.x - here.x, footY - here.y), 0.08f) || game.steps - phaseStartStep > 20) {
        buttons |= MOUSE_MIDDLE;
        ++log.staticGunSteps;
    }
    if (game.steps - phaseStartStep > GUN_STEPS || velocity.y < -60)
        FinishTask(0);
}

void AUTOPILOT::Tow()
{
    bool beamOn = g_TractorLine && g_TractorLine->IsVisible();
    if (towing) {
        float ground = GroundAt(here.x);
        HoverAt({towFromX + float(side) * 500, ground + 260, 0});
        if (!beamOn || game.steps - phaseStartStep > TOW_STEPS) {
            if (beamOn) {
                TapKey(SCAN_SPACE);
                ++log.tractorToggles;
            }
            FinishTask(0);
        }
        return;
    }
    if (!target || !target->IsVisible())
        target = NearestPod(here);
    if (!target) {
        FinishTask(0);
        return;
    }
    // The beam reaches 150: hover close above the pod, lower than in flight.
    VECTOR q = target->position;
    VECTOR post{q.x, q.y + 100, 0};
    HoverAt(post, TOW_CLEARANCE);
    if (beamOn) {
        towing = true;
        towFromX = q.x;
        phaseStartStep = game.steps;
    } else if (Length(q - here) < 140 && Length(velocity) < 25 && !keyToRelease &&
               game.steps - phaseStartStep > SETTLE_STEPS) {
        TapKey(SCAN_SPACE);
        ++log.tractorToggles;
        phaseStartStep = game.steps;
    }
}

void AUTOPILOT::HoverAt(VECTOR target, float clearance)
{
    // The highest ground under the next two seconds of flight.
    float ground = GroundAt(here.x);
    for (float ahead = 0.5f; ahead <= 2.0f; ahead += 0.5f)
        ground = std::max(ground, GroundAt(here.x + velocity.x * ahead));
    target.y = std::max(target.y, ground + clearance);
    VECTOR wanted{std::clamp((target.x - here.x) * 0.8f, -200.0f, 200.0f),
                  std::clamp((target.y - here.y) * 1.2f, -120.0f, 150.0f), 0};
    // Low over the ground, come down gently.
    if (here.y - ground < 300)
        wanted.y = std::max(wanted.y, -40.0f);
    VECTOR a{std::clamp((wanted.x - velocity.x) * 2.5f, -200.0f, 200.0f),
             std::clamp((wanted.y - velocity.y) * 2.5f, -200.0f, 200.0f), 0};
    // The thrust must also carry the ship's weight and its drag. The nose
    // leans toward the force; the thrust is what holds the height wanted,
    // so speed across comes from the lean, in pulses of full thrust.
    VECTOR force{a.x + DRAG * velocity.x, a.y + GRAVITY, 0};
    float lean = std::clamp(std::atan2(force.x, std::max(force.y, GRAVITY)), -1.1f, 1.1f);
    turn = TurnFor(Wrap(lean - noseAngle));
    float upward = std::cos(noseAngle);
    float thrust = upward > 0.3f ? std::max(force.y, 0.0f) / upward : 0;
    thrustDebt += std::min(thrust / THRUST_ACCELERATION, 1.0f);
    if (thrustDebt >= 0.5f) {
        buttons |= MOUSE_RIGHT;
        thrustDebt -= 1;
    }
}

bool AUTOPILOT::Aim(float angle, float tolerance)
{
    float error = Wrap(angle - noseAngle);
    turn = TurnFor(error);
    return std::fabs(error) < tolerance;
}

bool AUTOPILOT::SelectWeapon(int weapon)
{
    if (g_Weapon == weapon)
        return true;
    // One wheel turn of two notches down picks the next weapon; a pass
    // without motion between turns, as a hand would make.
    if (lastWheel == 0)
        wheel = -2 * WHEEL_NOTCH;
    return false;
}

void AUTOPILOT::Click(uint32_t button)
{
    if (!(lastButtons & button))
        buttons |= button;
}

void AUTOPILOT::TapKey(int scanCode)
{
    game.KeyDown(scanCode);
    keyToRelease = scanCode;
}
