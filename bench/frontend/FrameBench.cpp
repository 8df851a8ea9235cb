// One frame of the window at 1280 x 720 on Mesa's software renderer (in an Xvfb of its own): the
// default match of eight stepped one frame, the player's scene drawn, then its interface, each
// waited for to the end (glFinish). The match is first played into its running round. On a shared
// machine the renderer's threads wait for cores, so the processor time of all threads per frame is
// reported beside the times.
//
// BM_ConsoleFrame looks from inside the security office at its two consoles, whose screens show
// their cameras' pictures (each drawn again every 0.2 s of the world's time); at /0 the same view
// with the screens blank, so that the two differ by what the screens cost.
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
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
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

// Where the security office's consoles are seen from, and the point between their screens.
constexpr Engine::Vector3 kOfficeEye{-10.0f, 1.5f, 4.2f};
constexpr Engine::Vector3 kOfficeScreens{-10.0f, 1.2f, 7.0f};

// Called after each step, before the frame is drawn.
using BeforeDraw = void (*)(Engine::World& player, bool screens);

void Unchanged(Engine::World&, bool) {}

// The player's screen camera in the office, looking at the consoles; their screens blank unless
// `screens`.
void AtTheConsoles(Engine::World& player, bool screens) {
    Engine::World::Scope scope(player);
    for (Engine::Camera* camera : player.Local<Engine::RenderSystem>().cameras()) {
        if (camera->targetTexture()) continue;
        camera->transform().SetPosition(kOfficeEye);
        camera->transform().LookAt(kOfficeScreens);
        break;
    }
    if (!screens)
        for (Engine::CameraScreen* screen : player.FindObjectsOfType<Engine::CameraScreen>()) screen->camera = nullptr;
}

void Frames(benchmark::State& state, BeforeDraw beforeDraw, bool screens) {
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
        int screensDrawn = 0;
        const double processorStart = ProcessorSeconds();
        for (auto _ : state) {
            auto start = Clock::now();
            match.Step();
            step += Seconds(start);
            beforeDraw(player, screens);
            start = Clock::now();
            {
                Engine::World::Scope scope(player);
                scene.Draw(player, kWidth, kHeight);
            }
            glFinish();
            draw += Seconds(start);
            screensDrawn += scene.stats().screensDrawn;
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
        state.counters["filter_passes"] = scene.stats().filterPasses;
        state.counters["screens_shown"] = scene.stats().screensShown;
        state.counters["screens_drawn_per_frame"] = screensDrawn / n;
    }
}

void BM_WindowFrame(benchmark::State& state) { Frames(state, Unchanged, true); }
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ConsoleFrame(benchmark::State& state) { Frames(state, AtTheConsoles, state.range(0) != 0); }
BENCHMARK(BM_ConsoleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
