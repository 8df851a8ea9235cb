// The visibility pass of a building: four cameras (the player's and three surveillance cameras)
// and 500 renderers, most of them two levels deep in their model.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/VisibilityListener.h"

namespace {

using namespace Engine;

// Calls OnVisibilityPass directly, without stepping the world, so only the pass is measured.
// Building sets up the cameras and 100 models of five rendered parts, each part with a Watcher to
// receive the visibility callbacks. The first benchmark leaves everything in place; the second
// moves all models before each pass, so transform changes and callbacks add to its time.
class Watcher : public Component, public VisibilityListener {
public:
    using Component::Component;
    void OnBecameVisible() override { ++changes; }
    void OnBecameInvisible() override { ++changes; }
    int changes = 0;
};

struct Building {
    World world;
    std::vector<GameObject*> models;

    Building() {
        const Vector3 cameraSpots[] = {{0, 1.7f, 0}, {20, 3, 20}, {-20, 3, 20}, {0, 3, 40}};
        const float yaws[] = {0, 225, 135, 180};
        for (int i = 0; i < 4; ++i) {
            Camera& c = world.CreateObject("camera").AddComponent<Camera>();
            c.transform().SetPosition(cameraSpots[i]);
            c.transform().SetEulerAngles({10, yaws[i], 0});
            // Clears bit 12 for the first camera, which therefore skips layer 12; the other three
            // take every layer.
            c.SetCullingMask(i == 0 ? ~0x1000u : 0xFFFFFFFFu);
        }
        Random random(7);  // the places of the models, the same every run
        for (int i = 0; i < 100; ++i) {
            GameObject& model = world.CreateObject("model");
            // Braces evaluate x before z, and the rotation is drawn next. Adding or reordering
            // draws shifts the places of all later models and makes results incomparable with
            // earlier runs.
            model.transform().SetPosition({random.Range(-40.0f, 40.0f), 0, random.Range(-10.0f, 60.0f)});
            model.transform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            model.SetLayer(i % 16);
            models.push_back(&model);
            for (int part = 0; part < 5; ++part) {
                GameObject& limb = world.CreateObject("part", &model.transform());
                limb.transform().SetLocalPosition({0, 0.4f * static_cast<float>(part), 0});
                limb.AddComponent<MeshRenderer>(Mesh::Capsule(0.2f, 0.6f));
                limb.AddComponent<Watcher>();
            }
        }
    }
};

void BM_VisibilityPass(benchmark::State& state) {
    Building b;
    RenderSystem& render = b.world.Local<RenderSystem>();
    for (auto _ : state) render.OnVisibilityPass();
    // 100 models times 5 parts; change it along with the loops in Building.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_VisibilityPass);

// Every model steps in and out of the cameras' views each pass, so callbacks run.
void BM_VisibilityPassWithChanges(benchmark::State& state) {
    Building b;
    RenderSystem& render = b.world.Local<RenderSystem>();
    float lift = 0.0f;
    for (auto _ : state) {
        // Alternates between up and down: the first pass lifts by 1000, the second brings the
        // models back, so positions do not drift away.
        lift = lift == 0.0f ? 1000.0f : 0.0f;
        for (GameObject* m : b.models) m->transform().Translate({0, lift == 0.0f ? -1000.0f : 1000.0f, 0});
        render.OnVisibilityPass();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_VisibilityPassWithChanges);

}  // namespace
