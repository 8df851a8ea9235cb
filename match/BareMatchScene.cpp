#include "match/BareMatchScene.h"

#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/StatusProcessor.h"
#include "match/MatchObjects.h"
#include "match/ZuzidUrozManager.h"
#include "platform/kits/movement/Walker.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/SphereCollider.h"

namespace {

Engine::GameObject& BuildCharacter(Engine::World& world) {
    Engine::GameObject& root = world.CreateObject("Character");
    root.AddComponent<Net::NetworkView>();
    root.AddComponent<Qor::Character::StatusProcessor>();
    root.AddComponent<Engine::Walker>();
    root.AddComponent<Qor::Character::Character>();
    return root;
}

Engine::Template::Build PropBuilder(std::string name) {
    return [name](Engine::World& world) -> Engine::GameObject& {
        Engine::GameObject& root = world.CreateObject(name);
        root.AddComponent<Net::NetworkView>();
        root.AddComponent<Engine::SphereCollider>(
            Engine::SphereColliderDesc{.radius = BareMatchScene::PropTriggerRadius, .isTrigger = true});
        return root;
    };
}

void AddTemplate(Engine::World& world, const char* path, Engine::Template::Build build) {
    if (!world.resources().Contains(path))
        world.resources().Add(path, std::make_shared<Engine::Template>(std::move(build)));
}

std::vector<Engine::Ref<Engine::GameObject>> Spots(Engine::World& world, const std::string& name, int count,
                                                   Engine::Vector3 first, Engine::Vector3 step) {
    std::vector<Engine::Ref<Engine::GameObject>> spots;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& spot = world.CreateObject(name + std::to_string(i));
        spot.transform().SetPosition(first + step * static_cast<float>(i));
        spots.emplace_back(spot);
    }
    return spots;
}

}  // namespace

void BareMatchScene::Register(Engine::World& world, BareMatchSceneDesc desc) {
    RegisterTemplates(world);
    world.RegisterScene(SceneName, [desc](Engine::World& w) { Build(w, desc); });
}

void BareMatchScene::RegisterTemplates(Engine::World& world) {
    AddTemplate(world, ZuzidUrozManager::CharacterTemplate, BuildCharacter);
    AddTemplate(world, ZuzidUrozManager::KeyPropTemplate, PropBuilder("KeyProp"));
    AddTemplate(world, ZuzidUrozManager::CameraPropTemplate, PropBuilder("CameraProp"));
    AddTemplate(world, ZuzidUrozManager::CandlePropTemplate, PropBuilder("CandleProp"));
    AddTemplate(world, ZuzidUrozManager::CrossPropTemplate, PropBuilder("CrossProp"));
}

void BareMatchScene::Build(Engine::World& world, const BareMatchSceneDesc& desc) {
    MatchObjects::Create(
        world, {.WaitingRooms = Spots(world, "WaitingRoom", desc.waitingRooms, {-40, 0, -40}, {10, 0, 0}),
                .SpawnPoints = Spots(world, "SpawnPoint", desc.spawnPoints, {0, 0, 20}, {20, 0, 0}),
                .GhostJailPoints = Spots(world, "GhostJail", desc.jailPoints, {-40, 0, 40}, {0, 0, 5}),
                .PropPoints = Spots(world, "PropPoint", desc.propPoints, {0, 0, 0}, {6, 0, 0})});
}
