// The tween phase of one frame with many running tweens, and the churn of short-lived ones.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_TweenStep(benchmark::State& state) {
    Engine::World world;
    auto& tweens = world.Local<Engine::TweenManager>();
    std::vector<Engine::Transform*> targets;
    for (int i = 0; i < state.range(0); ++i) targets.push_back(&world.CreateObject("moved").transform());
    // Long tweens, so that every frame measured advances all of them.
    for (Engine::Transform* t : targets) tweens.MoveLocal(*t, {1.0f, 2.0f, 3.0f}, {.duration = 1.0e6f});
    for (auto _ : state) world.Step(kDt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000);

void BM_TweenChurn(benchmark::State& state) {
    Engine::World world;
    auto& tweens = world.Local<Engine::TweenManager>();
    Engine::Transform& t = world.CreateObject("moved").transform();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) tweens.MoveLocalX(t, 1.0f, {.duration = kDt});
        world.Step(kDt);
        world.Step(kDt);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenChurn);

}  // namespace
