/*
 * Builds the match scene from a layout that is loaded on the first build and kept for later ones,
 * then hands the placed building to the hooks.
 */
#include "content/RoomScene.h"

#include "content/AssetPaths.h"
#include "content/BuildingBuilder.h"
#include "content/BuildingLayoutReader.h"
#include "content/GameLayers.h"
#include "platform/core/World.h"

RoomScene::RoomScene(Engine::World& world) : world_(world), file_(BuildingDataFile()) {}

void RoomScene::AddHook(Hook hook) { hooks_.push_back(std::move(hook)); }

void RoomScene::SetBuildingFile(std::filesystem::path file) {
    file_ = std::move(file);
    // Without this the next build would reuse the old file's layout.
    layout_.reset();
}

void RoomScene::Build() {
    // Cleared first, so a failed build does not leave the previous building visible through
    // building().
    building_ = {};
    if (!layout_) {
        std::string whyNot;
        layout_ = LoadSharedBuildingLayout(file_, whyNot);
        if (!layout_) {
            world_.log().Error("scene 'Room' left empty: " + whyNot);
            return;
        }
    }
    building_ = BuildBuilding(world_, *layout_);
    if (!building_.root) return;
    for (const Hook& hook : hooks_) hook(world_, building_);
}

void RegisterRoomScene(Engine::World& world) {
    GameLayers::ApplyGameLayers(world);
    RoomScene& scene = world.Local<RoomScene>();
    world.RegisterScene("Room", [&scene](Engine::World&) { scene.Build(); });
}
