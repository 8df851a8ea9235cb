// Loads the bare match scene when its client enters the room, as the lobby does: what the room holds
// then arrives once the scene is in place.
#pragma once

#include "platform/core/Component.h"
#include "platform/net/MatchmakingCallbacks.h"

namespace TestSupport {

class LoadSceneOnJoin final : public Engine::Component, public Net::MatchmakingCallbacks {
public:
    explicit LoadSceneOnJoin(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override;
    void OnJoinedRoom() override;
};

}  // namespace TestSupport
