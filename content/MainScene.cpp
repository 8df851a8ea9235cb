#include "content/MainScene.h"

#include "content/GameLayers.h"
#include "content/LanguageFiles.h"
#include "platform/core/World.h"

void MainScene::Build(Engine::World& world) const {
    for (const Hook& hook : hooks_) hook(world);
}

void RegisterMainScene(Engine::World& world) {
    GameLayers::ApplyGameLayers(world);
    RegisterLanguageFiles(world);
    const MainScene& scene = world.Local<MainScene>();
    world.RegisterScene("Main", [&scene](Engine::World& w) { scene.Build(w); });
}
