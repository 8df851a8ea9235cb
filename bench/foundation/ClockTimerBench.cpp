// One frame of a world holding 1,000 running countdowns, one per object.
#include <benchmark/benchmark.h>

#include "foundation/ClockTimer.h"
#include "platform/core/World.h"

namespace {

void BM_Step1000RunningCountdowns(benchmark::State& state) {
    Engine::World world;
    int ends = 0;
    for (int i = 0; i < 1000; ++i) {
        Engine::GameObject& object = world.CreateObject("holder");
        // Long enough never to run out while measured.
        ClockTimer::GetTimer(object.transform(), "BlindTime", 1.0e6f, true, {}, [&ends] { ++ends; });
    }
    for (auto _ : state) world.Step(1.0f / 60.0f);
    if (ends != 0) state.SkipWithError("a countdown ran out");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Step1000RunningCountdowns);

}  // namespace
