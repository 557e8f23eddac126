// The rigid-body world, its collision pass and ray queries.
#pragma once

class CPHYSICSWORLD {
public:
    CPHYSICSWORLD();
    virtual ~CPHYSICSWORLD();
    virtual void StepWorld(float stepSeconds);
    virtual void SetGravity(float x, float y, float z);
};

extern CPHYSICSWORLD* g_Physics;
