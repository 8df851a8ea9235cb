// A profile read and a profile write on the player's file store (each write is a synced commit).
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ZLUserDataController.h"
#include "tests/support/common/TempDir.h"

namespace {

// A player's world on a profile in a fresh temp folder, removed afterwards.
class PlayerOnDisk {
public:
    PlayerOnDisk() : scope_(world_) {
        opened_ = Engine::PlayerPrefs::Current().OpenFileStore(dir_.path()) == Engine::FileAccess::ReadWrite;
    }
    bool opened() const { return opened_; }

private:
    TestSupport::TempDir dir_;  // first in, last out: removed once the world has closed its store
    Engine::World world_;
    Engine::World::Scope scope_;
    bool opened_ = false;
};

void BM_ProfileRead(benchmark::State& state) {
    PlayerOnDisk player;
    if (!player.opened()) return state.SkipWithError("cannot open the profile file");
    ZLUserDataController::AddCoin(30);
    for (auto _ : state) benchmark::DoNotOptimize(ZLUserDataController::GetLocalCoin());
}
BENCHMARK(BM_ProfileRead);

void BM_ProfileWrite(benchmark::State& state) {
    PlayerOnDisk player;
    if (!player.opened()) return state.SkipWithError("cannot open the profile file");
    int skin = 0;
    for (auto _ : state) ZLUserDataController::SetEquipedSkinID(++skin % MAX_SKIN_COUNT);
}
BENCHMARK(BM_ProfileWrite);

}  // namespace
