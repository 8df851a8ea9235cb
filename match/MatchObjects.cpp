/*
 * Builds the two networked objects of a match and hands the controller its lists of spots by move.
 */
#include "match/MatchObjects.h"

#include "match/ZuzidUrozManager.h"
#include "network/GameManager.h"
#include "platform/net/NetworkView.h"

void MatchObjects::Create(Engine::World& world, MatchSpots spots) {
    world.BeginConstruction();
    Engine::GameObject& manager = world.CreateObject("GameManager");
    manager.AddComponent<Net::NetworkView>(GameManagerViewId);
    manager.AddComponent<Qor::Game::GameManager>();

    Engine::GameObject& controllerObject = world.CreateObject("ZuzidUrozManager");
    // The controller's Awake registers its remote calls on the view of its own object, so the
    // object needs one by then.
    controllerObject.AddComponent<Net::NetworkView>(ControllerViewId);
    auto& controller = controllerObject.AddComponent<ZuzidUrozManager>();
    controller.WaitingRooms = std::move(spots.WaitingRooms);
    controller.SpawnPoints = std::move(spots.SpawnPoints);
    controller.GhostJailPoints = std::move(spots.GhostJailPoints);
    controller.PropPoints = std::move(spots.PropPoints);
    world.EndConstruction();
}
