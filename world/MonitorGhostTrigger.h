// The watched area of a surveillance camera: a trigger zone that keeps the ghosts inside it, every
// ghost copy included (the local character's and the remote ones). A ghost that is destroyed,
// deactivated or no longer a ghost counts as gone. A camera number outside the manager's cameras is
// refused when the scene starts (one error line) and the zone stays inert.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Qor::Character {
class Character;
}

class MonitorGhostTrigger final : public Engine::Component {
public:
    explicit MonitorGhostTrigger(Engine::GameObject& owner) : Component(owner) {}

    int monitorIndex = 1;

    // Ghosts inside now.
    int GhostCount() const;
    bool inert() const { return inert_; }

    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    static Qor::Character::Character* GhostOf(Engine::Collider& other);
    static bool Counts(const Engine::Ref<Qor::Character::Character>& ghost);

    std::vector<Engine::Ref<Qor::Character::Character>> ghosts_;
    bool inert_ = true;  // until Start finds its camera
};
