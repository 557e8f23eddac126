// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures for the scene and physics tests: an application that records the
// collision hooks, a 3D object that records its contact points, and a flat
// triangle-mesh floor.
#pragma once

#include <ode/ode.h>

#include <vector>

#include "app/application.h"
#include "physics/physicsworld.h"
#include "scene/object3d.h"

enum EVENT_KIND { EV_CAN_COLLIDE, EV_CONTACT_POINT, EV_CONTACT, EV_COLLIDE, EV_SEPARATE };

struct EVENT {
    EVENT_KIND kind;
    CGAMEOBJECT* a;
    CGAMEOBJECT* b;
    VECTOR normal;
    int joints;  // contact joints on the first body with one, when the event came
};

inline std::vector<EVENT> g_Events;

inline int JointsOf(CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    for (CGAMEOBJECT* object : {a, b}) {
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        if (o && o->body)
            return dBodyGetNumJoints(o->body);
    }
    return 0;
}

class RECORDINGAPP : public CAPPLICATION {
public:
    bool CanCollide(CGAMEOBJECT* a, CGAMEOBJECT* b) override
    {
        g_Events.push_back({EV_CAN_COLLIDE, a, b, {}, JointsOf(a, b)});
        return allowCollisions;
    }
    void OnContact(CGAMEOBJECT* a, CGAMEOBJECT* b, VECTOR, VECTOR normal, float) override
    {
        g_Events.push_back({EV_CONTACT, a, b, normal, JointsOf(a, b)});
    }
    void OnCollide(CGAMEOBJECT* a, CGAMEOBJECT* b) override
    {
        g_Events.push_back({EV_COLLIDE, a, b, {}, JointsOf(a, b)});
    }
    void OnSeparate(CGAMEOBJECT* a, CGAMEOBJECT* b) override { g_Events.push_back({EV_SEPARATE, a, b, {}, 0}); }

    bool allowCollisions = true;
};

inline int CountEvents(EVENT_KIND kind)
{
    int count = 0;
    for (const EVENT& event : g_Events)
        count += event.kind == kind;
    return count;
}

class RECORDER : public C3DOBJECT {
public:
    void OnContactPoint(CGAMEOBJECT* other, float, float, float, float nx, float ny, float nz, float) override
    {
        g_Events.push_back({EV_CONTACT_POINT, this, other, {nx, ny, nz}, 0});
    }
};

// A box-shaped rigid body (or static collider) of the given size, centred on
// its position.
template <class T = RECORDER>
T* MakeBox(VECTOR size, float mass, VECTOR at, bool isStatic = false)
{
    T* box = new T();
    box->boundsMin = size * -0.5f;
    box->boundsMax = size * 0.5f;
    box->CreateBody(SHAPE_BOX, mass, true, isStatic);
    box->SetPositionVector(at);
    return box;
}

// A square floor at y = 0 made of cells x cells quads of two triangles each,
// centred on the origin, with upward-facing triangles.
class FLOOR : public RECORDER {
public:
    FLOOR(int cells, float size) : cells(cells), size(size)
    {
        SetTag("TERRAIN");
        CreateBody(SHAPE_TRIMESH, 0, true, true);
    }
    ~FLOOR() override { DestroyGeom(); }

    void CreateTriMeshGeom() override
    {
        DestroyGeom();
        BuildGrid();
        data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), int(vertices.size() / 3),
                                    indices.data(), int(indices.size()), 3 * sizeof(dTriIndex));
        AdoptGeom(dCreateTriMesh(g_Physics->space, data, nullptr, nullptr, nullptr));
    }

    void DestroyGeom() override
    {
        C3DOBJECT::DestroyGeom();
        if (data)
            dGeomTriMeshDataDestroy(data);
        data = nullptr;
    }

private:
    void BuildGrid()
    {
        vertices.clear();
        indices.clear();
        float cell = size / float(cells);
        for (int row = 0; row <= cells; ++row)
            for (int column = 0; column <= cells; ++column)
                vertices.insert(vertices.end(), {-size / 2 + column * cell, 0.0f, -size / 2 + row * cell});
        auto at = [this](int row, int column) { return dTriIndex(row * (cells + 1) + column); };
        // (v1 - v0) x (v2 - v0) points up for each triangle.
        for (int row = 0; row < cells; ++row)
            for (int column = 0; column < cells; ++column)
                indices.insert(indices.end(), {at(row, column), at(row + 1, column), at(row + 1, column + 1),
                                               at(row, column), at(row + 1, column + 1), at(row, column + 1)});
    }

    int cells;
    float size;
    std::vector<float> vertices;
    std::vector<dTriIndex> indices;
    dTriMeshDataID data = nullptr;
};
