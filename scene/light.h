// Directional lights, handed to the device's light slots when they change.
#pragma once

#include "math/colour.h"
#include "math/vector.h"
#include "scene/gameobject.h"

struct LightRecord {
    int32_t type = 3;  // directional
    COLOUR diffuse{1, 1, 1, 1};
    COLOUR specular{1, 1, 1, 1};
    COLOUR ambient{1, 1, 1, 1};
    VECTOR position{};
    VECTOR direction{0, 0, 1};
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

class C3DLIGHT : public CGAMEOBJECT {
public:
    C3DLIGHT();
    ~C3DLIGHT() override;
    void SetVisible(bool on) override;
    void Draw() override;
    virtual void SetPositionVector(VECTOR position);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotationVector(VECTOR angles);
    virtual void SetRotation(float x, float y, float z);

    LightRecord light;
    LightRecord appliedLight;
};

extern OBJLIST<CGAMEOBJECT> g_Lights;
extern int g_LightIndex;
