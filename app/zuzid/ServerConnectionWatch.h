// Watches the player's link to a room server (--server) and says what goes wrong: a name that
// does not resolve, or no answer within the time-out. Each failed attempt is a warning; after the
// last allowed one the watch gives up and the run ends. A connection that gets through starts the
// count again. Its lines go to the user's log, which the lobby's silence of the world log leaves on.
#pragma once

#include <string>

#include <spdlog/common.h>

#include "platform/core/Component.h"
#include "platform/net/ConnectionCallbacks.h"

struct ServerConnectionWatchDesc {
    std::string address;        // "HOST:PORT", as the player gave it
    int attempts = 5;           // failed connection attempts in a row before giving up
    int answerTimeoutMs = 5000;  // how long one attempt waits for an answer
};

class ServerConnectionWatch final : public Engine::Component, public Net::ConnectionCallbacks {
public:
    ServerConnectionWatch(Engine::GameObject& owner, ServerConnectionWatchDesc desc)
        : Component(owner), desc_(std::move(desc)) {}

    void Awake() override;
    void OnConnectedToMaster() override;
    void OnDisconnected(Net::DisconnectCause cause) override;

    bool gaveUp() const { return gaveUp_; }

private:
    void Tell(spdlog::level::level_enum level, const std::string& message) const;

    ServerConnectionWatchDesc desc_;
    int failures_ = 0;
    bool gaveUp_ = false;
};
