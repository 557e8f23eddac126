#include "physics/physicsworld.h"

// The ODE world arrives with the physics layer; until then a step moves nothing.

CPHYSICSWORLD* g_Physics = nullptr;

CPHYSICSWORLD::CPHYSICSWORLD() { g_Physics = this; }
CPHYSICSWORLD::~CPHYSICSWORLD() { g_Physics = nullptr; }
void CPHYSICSWORLD::StepWorld(float) {}
void CPHYSICSWORLD::SetGravity(float, float, float) {}
