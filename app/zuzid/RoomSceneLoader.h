// Loads the match scene when its world's client enters a room, as the lobby does, so that the
// room's objects arrive once the scene is in place.
#pragma once

#include "platform/core/Component.h"
#include "platform/net/MatchmakingCallbacks.h"

class RoomSceneLoader final : public Engine::Component, public Net::MatchmakingCallbacks {
public:
    explicit RoomSceneLoader(Engine::GameObject& owner) : Component(owner) {}

    void Awake() override;
    void OnJoinedRoom() override;
};
