// A profile read and a profile write on the player's file store (each write is a synced commit).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ZLUserDataController.h"

namespace {

// A player's world on a profile in a fresh temp folder, removed afterwards.
class PlayerOnDisk {
public:
    PlayerOnDisk() : scope_(world_) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zz_bench_profile_XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        opened_ = Engine::PlayerPrefs::Current().OpenFileStore(dir_);
    }
    ~PlayerOnDisk() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool opened() const { return opened_; }

private:
    Engine::World world_;
    Engine::World::Scope scope_;
    std::filesystem::path dir_;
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
