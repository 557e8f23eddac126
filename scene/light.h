// SPDX-License-Identifier: GPL-3.0-or-later
// Directional lights, handed to the device's light slots when they change.
#pragma once

#include "platform/gfx.h"
#include "scene/gameobject.h"

// Each light is listed in g_Lights from construction to destruction, whether visible or not.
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
    // The record last sent by Draw; it must change only when the device is given the same values.
    LightRecord appliedLight;
};

extern OBJLIST<CGAMEOBJECT> g_Lights;
extern int g_LightIndex;
