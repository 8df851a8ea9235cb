// One frame of a full room: fifteen client worlds, each holding all fifteen characters built from the
// real templates (models, sounds, state and life serialization, network transforms), standing or
// all walking.
#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include "characters/Character.h"
#include "content/CharacterTemplates.h"
#include "content/GameLayers.h"
#include "match/BareMatchScene.h"
#include "platform/kits/touch/VirtualInput.h"
#include "tests/support/ClientWorlds.h"
#include "tests/support/match/GameRoomEntry.h"

namespace {

constexpr int kPlayers = 15;

// Prepares every world, connects them all, enters them one by one and runs until each world holds
// all fifteen characters. Returns false if connecting fails or the wait ends before that.
bool FullRoom(TestSupport::ClientWorlds& worlds) {
    for (int i = 0; i < worlds.size(); ++i) {
        Engine::World& w = worlds.world(i);
        Engine::World::Scope scope(w);
        // Layers and templates are set up in each world before connecting, since every world
        // builds its own copies of all the characters that enter.
        GameLayers::ApplyGameLayers(w);
        RegisterCharacterTemplates(w);
        BareMatchScene::Register(w);
    }
    if (!worlds.ConnectAll()) return false;
    for (int i = 0; i < worlds.size(); ++i) TestSupport::GameRoomEntry::Enter(worlds, i);
    return worlds.RunUntil([&] {
        for (int i = 0; i < worlds.size(); ++i) {
            // Characters() takes no world and answers for the current one, so each world needs its
            // own scope here.
            Engine::World::Scope scope(worlds.world(i));
            if (Qor::Character::Character::Characters().size() != kPlayers) return false;
        }
        return true;
    });
}

void RoomFrame(benchmark::State& state, bool walking) {
    spdlog::set_level(spdlog::level::off);
    TestSupport::ClientWorlds worlds({.clients = kPlayers, .seed = 3});
    // Filling the room happens before the timed loop, so its cost is not in the result.
    if (!FullRoom(worlds)) {
        state.SkipWithError("the room did not fill");
        return;
    }
    // The axis level is set once and holds for the whole run; standing sets 0 explicitly, so both
    // variants do the same setup.
    for (int i = 0; i < kPlayers; ++i)
        worlds.world(i).Local<Engine::VirtualInput>().SetAxisLevel("bench", "Vertical", walking ? 1.0f : 0.0f);
    // One iteration steps all fifteen worlds: the reported time is for the whole room, not for one
    // client.
    for (auto _ : state) worlds.Step();
    state.counters["worlds"] = kPlayers;
}

void BM_RoomFrameStanding(benchmark::State& state) { RoomFrame(state, false); }
void BM_RoomFrameWalking(benchmark::State& state) { RoomFrame(state, true); }
// A fixed 600 iterations makes standing and walking cover the same number of frames.
BENCHMARK(BM_RoomFrameStanding)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RoomFrameWalking)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
