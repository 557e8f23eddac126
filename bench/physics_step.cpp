// SPDX-License-Identifier: GPL-3.0-or-later
// One physics step at full load: twenty stations resting on a 40,000-triangle
// floor, ten pods and seventy-five projectiles in flight. Reports the median
// step and its share of the 0.0167 s step budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/application.h"
#include "physics/physicsworld.h"
#include "scene/object3d.h"
#include "scene/passes.h"

namespace {

// The grid spans 200 x 200 = 40,000 units in x and 100 x 200 = 20,000 in z, centred on the origin.
// Stations and flyers are placed by numbers of their own, so a smaller floor could leave some of
// them over nothing.
constexpr int FLOOR_COLUMNS = 200;  // 200 x 100 quads of two triangles
constexpr int FLOOR_ROWS = 100;
constexpr float FLOOR_CELL = 200;
constexpr int STATIONS = 20;
constexpr int PODS = 10;
constexpr int PROJECTILES = 75;
constexpr float FLIGHT_HEIGHT = 1000;
constexpr int STEPS_PER_FLIGHT = 60;

class FLATFLOOR : public C3DOBJECT {
public:
    FLATFLOOR()
    {
        SetTag("TERRAIN");
        // A virtual call made from here reaches this class's overrides, and the vectors they fill
        // are already constructed.
        CreateBody(SHAPE_TRIMESH, 0, true, true);
        SetCollisionBits(0x4, 0xFFFFFFFB);
        SetTouchTracking(true);
    }
    // Frees the mesh data while the override can still be reached: in the base destructor a
    // virtual call no longer comes to this class.
    ~FLATFLOOR() override { DestroyGeom(); }

    void CreateTriMeshGeom() override
    {
        DestroyGeom();
        // The inclusive bounds give 201 x 101 = 20,301 corners, stored row by row. The index
        // formula below depends on that order: at(1, 0) is 201.
        for (int row = 0; row <= FLOOR_ROWS; ++row)
            for (int column = 0; column <= FLOOR_COLUMNS; ++column)
                vertices.insert(vertices.end(), {(column - FLOOR_COLUMNS / 2) * FLOOR_CELL, 0.0f,
                                                 (row - FLOOR_ROWS / 2) * FLOOR_CELL});
        auto at = [](int row, int column) { return dTriIndex(row * (FLOOR_COLUMNS + 1) + column); };
        // Both triangles are wound to face up: the first runs along +z and then +x, and the cross
        // product of those edges points to +y.
        for (int row = 0; row < FLOOR_ROWS; ++row)
            for (int column = 0; column < FLOOR_COLUMNS; ++column)
                indices.insert(indices.end(), {at(row, column), at(row + 1, column), at(row + 1, column + 1),
                                               at(row, column), at(row + 1, column + 1), at(row, column + 1)});
        data = dGeomTriMeshDataCreate();
        // ODE keeps these pointers instead of copying the arrays, so neither vector may grow or go
        // away while the data is in use.
        dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), int(vertices.size() / 3),
                                    indices.data(), int(indices.size()), 3 * sizeof(dTriIndex));
        AdoptGeom(dCreateTriMesh(g_Physics->space, data, nullptr, nullptr, nullptr));
    }

    void DestroyGeom() override
    {
        // The geom refers to the mesh data, so it has to go first.
        C3DOBJECT::DestroyGeom();
        if (data)
            dGeomTriMeshDataDestroy(data);
        data = nullptr;
    }

private:
    std::vector<float> vertices;
    std::vector<dTriIndex> indices;
    dTriMeshDataID data = nullptr;
};

C3DOBJECT* MakeBody(int kind, float size, float mass, uint32_t category, uint32_t collide)
{
    C3DOBJECT* object = new C3DOBJECT();
    // CreateBody is given no size, so the extent is set beforehand: size 80 gives bounds of -40 to
    // 40 and a radius of 40.
    object->boundsMin = {-size / 2, -size / 2, -size / 2};
    object->boundsMax = {size / 2, size / 2, size / 2};
    object->radius = size / 2;
    object->CreateBody(kind, mass, true, false);
    object->SetCollisionBits(category, collide);
    return object;
}

// Puts the flyers back in the air, spread out and moving, so every timed step
// has them in flight.
void Launch(const std::vector<C3DOBJECT*>& flyers)
{
    for (size_t i = 0; i < flyers.size(); ++i) {
        C3DOBJECT* flyer = flyers[i];
        // The 85 flyers start at x -15000 to 10200. Sixty steps at 250 units a second carry them
        // about 250 units, and their equal velocities keep the 300-unit spacing.
        flyer->SetPosition(-15000 + 300.0f * float(i), FLIGHT_HEIGHT + 50.0f * float(i % 5), 0);
        dBodySetLinearVel(flyer->body, 250, 0, 0);
        dBodySetAngularVel(flyer->body, 0, 0, 0);
        flyer->EnableBody();
    }
}

void PhysicsStep(benchmark::State& state)
{
    CAPPLICATION* app = new CAPPLICATION();
    g_Physics->SetGravity(0, -20, 0);
    new FLATFLOOR();
    std::vector<C3DOBJECT*> stations;
    for (int i = 0; i < STATIONS; ++i) {
        C3DOBJECT* station = MakeBody(SHAPE_BOX, 80, 500, 0xFFFFFFFF, 0xFFFFFFFF);
        // A height of 40 is half the box's edge, so its underside starts level with the floor. The
        // last station stands at x 17100, inside the floor's edge at 20000.
        station->SetPosition(-19000 + 1900.0f * float(i), 40, 0);
        station->SetTouchTracking(true);
        stations.push_back(station);
    }
    std::vector<C3DOBJECT*> flyers;
    for (int i = 0; i < PODS; ++i) {
        C3DOBJECT* pod = MakeBody(SHAPE_BOX, 36, 100, 0xFFFFFFFF, 0xFFFFFFFF);
        pod->SetTouchTracking(true);
        pod->DisableGravity();
        flyers.push_back(pod);
    }
    for (int i = 0; i < PROJECTILES; ++i) {
        // The collide mask 0xFFFFFFC7 leaves out bits 0x8, 0x10 and 0x20. A shot's own category is
        // 0x8, so two shots do not match each other, while the floor's 0x4 is still in the mask.
        C3DOBJECT* shot = MakeBody(SHAPE_SPHERE, 8, 25, 0x8, 0xFFFFFFC7);
        shot->DisableGravity();
        flyers.push_back(shot);
    }
    Launch(flyers);
    // The stations settle onto the floor before anything is timed.
    for (int i = 0; i < 120; ++i)
        g_Physics->StepWorld(STEP_SECONDS);

    std::vector<double> steps;
    int flightSteps = 0;
    for (auto _ : state) {
        // The first relaunch comes before the 61st timed step. It stays ahead of the clock's
        // start, so its cost is in no sample.
        if (flightSteps++ == STEPS_PER_FLIGHT) {
            Launch(flyers);
            flightSteps = 0;
        }
        auto start = std::chrono::steady_clock::now();
        g_Physics->StepWorld(STEP_SECONDS);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
    }

    std::sort(steps.begin(), steps.end());
    double median = steps.empty() ? 0 : steps[steps.size() / 2];
    state.counters["median_step_ms"] = median * 1000;
    state.counters["budget_ratio"] = median / STEP_SECONDS;
    // Stations across several triangles keep rocking slightly and are never
    // frozen; this shows how many the figure includes.
    state.counters["stations_awake"] =
        double(std::count_if(stations.begin(), stations.end(), [](C3DOBJECT* s) { return dBodyIsEnabled(s->body); }));
    // The count above reads the stations' bodies, so the application is deleted only after it.
    delete app;
}

}  // namespace

BENCHMARK(PhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
