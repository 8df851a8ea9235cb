// One bot's thinking per frame in the building: a 15-player match of bots (the player's seat
// autoplayed), each bot's Drive timed (its look at the world every `reaction` seconds and its pilot
// every frame), over the frames once the round runs. The counter is the average per bot and frame;
// the match's own worlds are not counted.
#include <benchmark/benchmark.h>

#include <chrono>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"
#include "bots/Bot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 15;
constexpr float kSeconds = 240.0f;
// The round runs from about here on.
constexpr std::int64_t kRoundFrom = static_cast<std::int64_t>(40.0f / HeadlessMatch::kFrameTime);

// range(0): the bots' level.
void BM_BotThinking(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    const auto level = static_cast<BotLevel>(state.range(0));
    for (auto _ : state) {
        HeadlessMatch match({.players = kPlayers,
                             .scene = MatchScene::Building,
                             .seed = 5,
                             .seconds = kSeconds,
                             .bots = kPlayers - 1,
                             .autoplay = true,
                             .botLevel = level},
                            [](const TimelineEvent&) {});
        Clock::duration thinking{};
        std::int64_t drives = 0;
        match.SetBotDriver([&](Bot& bot, float dt) {
            if (match.frame() < kRoundFrom) return bot.Drive(dt);
            const auto start = Clock::now();
            bot.Drive(dt);
            thinking += Clock::now() - start;
            ++drives;
        });
        while (match.Step() == MatchEnd::Running) {
        }
        state.counters["us_per_bot_frame"] =
            std::chrono::duration<double, std::micro>(thinking).count() / static_cast<double>(drives > 0 ? drives : 1);
        state.counters["bot_frames"] = static_cast<double>(drives);
    }
}

}  // namespace

BENCHMARK(BM_BotThinking)->Arg(static_cast<int>(BotLevel::Normal))->Arg(static_cast<int>(BotLevel::Hard))
    ->Unit(benchmark::kMillisecond)->Iterations(1);
