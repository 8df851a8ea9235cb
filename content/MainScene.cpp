/*
 * Building creates the menu, the lobby manager and the advertising controller before the hooks
 * run, so a hook can rely on those steps being done. Registration must come before the scene is
 * first loaded.
 */
#include "content/MainScene.h"

#include "content/CharacterTemplates.h"
#include "content/GameLayers.h"
#include "content/LanguageFiles.h"
#include "content/SoundClips.h"
#include "network/LobbyManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "profile/AdsController.h"
#include "ui/MainMenu.h"

void MainScene::Build(Engine::World& world) const {
    std::shared_ptr<Engine::AudioMixer> mixer;
    // The mixer is optional: without this resource the menu is built with a null one.
    if (world.resources().Contains(CharacterTemplates::kMixer))
        mixer = world.resources().Load<Engine::AudioMixer>(CharacterTemplates::kMixer);
    MainMenu::Build(world, mixer);
    world.CreateObject("LobbyManager").AddComponent<NetworkLobby::LobbyManager>();
    // The first visit's controller lives for the run; a later visit's goes at once.
    world.CreateObject("AdsController").AddComponent<AdsController>();
    for (const Hook& hook : hooks_) hook(world);
}

void RegisterMainScene(Engine::World& world) {
    GameLayers::ApplyGameLayers(world);
    RegisterLanguageFiles(world);
    SoundClips::Register(world);  // the interface's click
    // The builder keeps a reference to the world's own MainScene, so hooks added after
    // registration still run at the next build.
    const MainScene& scene = world.Local<MainScene>();
    world.RegisterScene("Main", [&scene](Engine::World& w) { scene.Build(w); });
}
