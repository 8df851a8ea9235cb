// One event broadcast to 100 listening components.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/EventCenter.h"
#include "platform/core/World.h"

namespace {

using namespace Quorvel::Client::Game::Common;

class Counter : public Engine::Component {
public:
    using Component::Component;
    // Counting gives the handler an effect that can be observed, at almost no cost of its own.
    void OnFlag(bool value) { count += value ? 1 : 0; }
    long count = 0;
};

void BM_BroadcastTo100Listeners(benchmark::State& state) {
    Engine::World world;
    // AddListener and Broadcast take no world, so this scope has to stay open through the timed
    // loop as well as the setup.
    Engine::World::Scope scope(world);
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i) {
        Counter& c = world.CreateObject("listener").AddComponent<Counter>();
        EventCenter::AddListener(EGameEvent::eGameEvent_UpdatePickBtnUI, Callback<bool>(c, &Counter::OnFlag));
        counters.push_back(&c);
    }
    for (auto _ : state) EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePickBtnUI, true);
    benchmark::DoNotOptimize(counters.front()->count);
    // An item is one delivered call, 100 for each broadcast.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BroadcastTo100Listeners);

}  // namespace
