// Counts the property changes the service tells one client about, by key.
#pragma once

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/net/InRoomCallbacks.h"
#include "platform/net/NetworkClient.h"

// Registers itself with its world's NetworkClient on Awake, so callbacks reach it from then on.
class PropertyCounter final : public Engine::Component, public Net::InRoomCallbacks {
public:
    explicit PropertyCounter(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override { world().Local<Net::NetworkClient>().AddCallbackTarget(*this); }
    void OnRoomPropertiesUpdate(const Net::PropertyTable& changed) override {
        // Adds one per key and callback without looking at the value, so a resent equal value
        // counts again.
        for (const auto& entry : changed) ++room[entry.key];
    }
    // The player is ignored: changes to different players under one key share a tally.
    void OnPlayerPropertiesUpdate(const Net::Player&, const Net::PropertyTable& changed) override {
        for (const auto& entry : changed) ++player[entry.key];
    }
    std::map<std::string, int> room;
    std::map<std::string, int> player;
};
