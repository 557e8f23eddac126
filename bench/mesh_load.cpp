// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the game's meshes: each file is read once at start-up, and every
// further object showing it takes the cached entry. Reports the time of a
// first load of each file and of a cached one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/application.h"
#include "scene/mesh.h"

namespace {

// The game's mesh files, with no device: reading, sorting and bounds only.
const char* const FILES[] = {"x/hood/hood.x", "x/bigship1_01.x", "x/spaceship 13_01.x", "x/envcube_01.x"};

class WORKINGFOLDER {
public:
    WORKINGFOLDER() : previous(std::filesystem::current_path()) { std::filesystem::current_path(ORB_GAME_DIR); }
    ~WORKINGFOLDER() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

void BM_FirstLoad(benchmark::State& state)
{
    WORKINGFOLDER folder;
    CAPPLICATION app;
    const char* file = FILES[state.range(0)];
    for (auto _ : state) {
        // The entry goes with its only user, so every load reads the file.
        C3DMESH* mesh = new C3DMESH();
        mesh->SetFile(file);
        benchmark::DoNotOptimize(mesh->mesh);
        delete mesh;
    }
    state.SetLabel(file);
}
BENCHMARK(BM_FirstLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CachedLoad(benchmark::State& state)
{
    WORKINGFOLDER folder;
    CAPPLICATION app;
    C3DMESH* first = new C3DMESH();
    first->SetFile("x/spaceship 13_01.x");
    for (auto _ : state) {
        C3DMESH* mesh = new C3DMESH();
        mesh->SetFile("x/spaceship 13_01.x");
        benchmark::DoNotOptimize(mesh->mesh);
        delete mesh;
    }
    delete first;
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
