// One frame of the window at 1280 x 720 on Mesa's software renderer (in an Xvfb of its own): the
// default match of eight stepped one frame, the player's scene drawn, then its interface, each
// waited for to the end (glFinish). The match is first played into its running round. On a shared
// machine the renderer's threads wait for cores, so the processor time of all threads per frame is
// reported beside the times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "HeadlessMatch.h"
#include "frontend/Gl.h"
#include "frontend/InterfacePainter.h"
#include "frontend/SceneRenderer.h"
#include "frontend/Window.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiScreen.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesIntoTheRound = 1620;  // the round runs from frame 1548 of the default match

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time of the whole process so far, every thread (the renderer's own included).
double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_WindowFrame(benchmark::State& state) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    HeadlessMatch match({.players = 8, .scene = MatchScene::Building, .seed = 1, .seconds = 1e9f},
                        [](const TimelineEvent&) {});
    for (int i = 0; i < kFramesIntoTheRound; ++i) match.Step();
    auto window = Frontend::Window::Open({.width = kWidth, .height = kHeight, .vsync = false}, whyNot);
    if (!window) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    Engine::World& player = match.player();
    player.Local<Engine::RenderSystem>().SetScreenSize(kWidth, kHeight);
    player.Local<Engine::UiScreen>().size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    {
        Frontend::SceneRenderer scene;
        Frontend::InterfacePainter interface(*window, {});
        double step = 0.0, draw = 0.0, ui = 0.0;
        const double processorStart = ProcessorSeconds();
        for (auto _ : state) {
            auto start = Clock::now();
            match.Step();
            step += Seconds(start);
            start = Clock::now();
            {
                Engine::World::Scope scope(player);
                scene.Draw(player, kWidth, kHeight);
            }
            glFinish();
            draw += Seconds(start);
            start = Clock::now();
            interface.Draw(player);
            glFinish();
            ui += Seconds(start);
            window->Present();
        }
        const auto n = static_cast<double>(state.iterations());
        // The work of a frame on all cores: what the frame costs on a machine free for it.
        state.counters["all_threads_cpu_ms"] = (ProcessorSeconds() - processorStart) / n * 1e3;
        state.counters["step_ms"] = step / n * 1e3;
        state.counters["scene_ms"] = draw / n * 1e3;
        state.counters["ui_ms"] = ui / n * 1e3;
        state.counters["draw_calls"] = scene.stats().drawCalls;
        state.counters["batches"] = scene.stats().batches;
        state.counters["vertices"] = scene.stats().vertices;
        state.counters["lights_per_draw"] = scene.stats().lightsPerDraw;
    }
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
