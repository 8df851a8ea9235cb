// The match scene "Room": the building from its data file, then the hooks that other folders add (the
// match controller with its spot lists, the match window, the behaviour of doors, consoles and lamps),
// in the order they were added, each given the placed Building.
//
//     RegisterRoomScene(world);
//     world.Local<RoomScene>().AddHook([](Engine::World& w, Building& building) {
//         ... w.CreateObject("ZuzidUrozManager") ... manager.SpawnPoints = building.SpawnPoints; ...
//     });
//     world.LoadScene("Room");
//
// The data file is read once per process, on the first build of any world, and its layout shared. If it is missing or refused, the scene
// stays empty, the hooks do not run, and the log says why.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "content/Building.h"
#include "content/BuildingLayout.h"

namespace Engine {
class World;
}

class RoomScene {
public:
    using Hook = std::function<void(Engine::World&, Building&)>;

    explicit RoomScene(Engine::World& world);

    void AddHook(Hook hook);
    // Default: BuildingDataFile(). Takes effect at the next build.
    void SetBuildingFile(std::filesystem::path file);

    // The building of the last build (an empty one when it failed).
    const Building& building() const { return building_; }

    // The scene's builder, run by World::LoadScene("Room").
    void Build();

private:
    Engine::World& world_;
    std::filesystem::path file_;
    std::shared_ptr<const BuildingLayout> layout_;  // read on the first build, shared by the worlds
    std::vector<Hook> hooks_;
    Building building_;
};

// Names the game's layers and registers "Room" with the world's RoomScene as its builder.
void RegisterRoomScene(Engine::World& world);
