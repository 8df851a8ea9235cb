// The navigation mesh: building it for the real building and for the tests' bare scene, a second
// scene load through the cache, and the queries bots make: paths between rooms, the nearest walkable
// point, straight walks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "content/AssetPaths.h"
#include "content/BuildingLayoutReader.h"
#include "navigation/BareSceneLayout.h"
#include "navigation/NavigationCache.h"
#include "navigation/NavigationMesh.h"

namespace {

const BuildingLayout& RealLayout() {
    static const BuildingLayoutResult read = LoadBuildingLayout(BuildingDataFile());
    if (!read.ok()) std::abort();
    return *read.layout;
}

const NavigationMesh& RealMesh() {
    static const NavigationMesh mesh(RealLayout());
    return mesh;
}

// Every spawn, prop and wind chime spot: where bots walk between.
std::vector<Engine::Vector3> Spots() {
    std::vector<Engine::Vector3> spots;
    for (const auto* list : {&RealLayout().spawnPoints, &RealLayout().propPoints, &RealLayout().windChimePoints})
        for (const LayoutSpot& s : *list) spots.push_back({s.at.x, 0.0f, s.at.z});
    return spots;
}

void BuildRealBuilding(benchmark::State& state) {
    for (auto _ : state) {
        const NavigationMesh mesh(RealLayout());
        benchmark::DoNotOptimize(&mesh);
    }
}
BENCHMARK(BuildRealBuilding)->Unit(benchmark::kMillisecond);

void BuildBareScene(benchmark::State& state) {
    const BuildingLayout layout = BareSceneLayout();
    for (auto _ : state) {
        const NavigationMesh mesh(layout);
        benchmark::DoNotOptimize(&mesh);
    }
}
BENCHMARK(BuildBareScene)->Unit(benchmark::kMillisecond);

// A scene load after the first: the layout's geometry worked out and looked up.
void CachedSceneLoad(benchmark::State& state) {
    NavigationCache cache;
    cache.For(RealLayout());
    for (auto _ : state) benchmark::DoNotOptimize(cache.For(RealLayout()));
}
BENCHMARK(CachedSceneLoad)->Unit(benchmark::kMicrosecond);

// Paths from each spot to the spot half the list further on: across the building, through doors.
void FindPathBetweenSpots(benchmark::State& state) {
    const std::vector<Engine::Vector3> spots = Spots();
    std::size_t i = 0;
    std::size_t corners = 0;
    double metres = 0.0;
    for (auto _ : state) {
        const auto path = RealMesh().FindPath(spots[i], spots[(i + spots.size() / 2) % spots.size()]);
        corners += path.size();
        for (std::size_t c = 1; c < path.size(); ++c) metres += glm::length(path[c].position - path[c - 1].position);
        i = (i + 1) % spots.size();
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
    state.counters["metres"] = benchmark::Counter(metres, benchmark::Counter::kAvgIterations);
}
BENCHMARK(FindPathBetweenSpots)->Unit(benchmark::kMicrosecond);

void NearestToSpots(benchmark::State& state) {
    const std::vector<Engine::Vector3> spots = Spots();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RealMesh().Nearest(spots[i]));
        i = (i + 1) % spots.size();
    }
}
BENCHMARK(NearestToSpots)->Unit(benchmark::kMicrosecond);

// A straight walk between neighbouring spots in the list, walkable or not.
void WalkableBetweenSpots(benchmark::State& state) {
    const std::vector<Engine::Vector3> spots = Spots();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RealMesh().Walkable(spots[i], spots[(i + 1) % spots.size()]));
        i = (i + 1) % spots.size();
    }
}
BENCHMARK(WalkableBetweenSpots)->Unit(benchmark::kMicrosecond);

}  // namespace
