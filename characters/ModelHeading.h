// Makes the copies of a character face where its owner's model faces: the network transform moves
// the character's object, which never turns (the model under it turns toward the camera), so the
// owner also writes the model's heading and every copy turns its model toward it.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ViewObserver.h"

namespace Qor::Character {

class Character;

class ModelHeading final : public Engine::Component, public Net::ViewObserver {
public:
    static constexpr float TurnRate = 15.0f;  // how fast a copy catches up, 1/s

    explicit ModelHeading(Engine::GameObject& owner) : Component(owner) {}

    void Awake() override;
    void Update() override;
    void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) override;

private:
    Engine::Transform* Model() const;

    Engine::Ref<Character> character_;
    bool hasTarget_ = false;
    float targetYaw_ = 0.0f;  // degrees
    // A turn that left the model as it was, and what it worked from: while the model's version, the
    // target and the frame time stay the same, the next turn would leave it as it is too.
    struct Settled {
        const Engine::Transform* model = nullptr;
        std::uint64_t version = 0;
        float targetYaw = 0.0f;
        float deltaTime = 0.0f;
        bool operator==(const Settled&) const = default;
    };
    Settled settled_;
};

}  // namespace Qor::Character
