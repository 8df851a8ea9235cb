// One world step with many objects that each run one small component.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

namespace {

class Spinner : public Engine::Component {
public:
    using Component::Component;
    // A turn of 90 degrees per second, so 1.5 degrees in a step of 1/60 s.
    void Update() override { transform().Rotate({0.0f, 90.0f * world().time().deltaTime, 0.0f}); }
};

void BM_WorldStep(benchmark::State& state) {
    Engine::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("spinner").AddComponent<Spinner>();
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // An item is one component update: 60 steps of 1000 objects count as 60,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorldStep)->Arg(1000);

void BM_CreateAndDestroy(benchmark::State& state) {
    Engine::World world;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) world.CreateObject("temp").AddComponent<Spinner>();
        // The search, the destruction and the step after it are all inside the timed loop, so an
        // item covers an object's whole life, not just its creation.
        for (auto* s : world.FindObjectsOfType<Spinner>()) world.Destroy(s->gameObject());
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroy);

}  // namespace
