// Makes the copies of a networked object follow its controller's position and rotation. The
// controlling client writes its transform in every serialization pass (in PoseCode's few bytes
// within 256 units of the origin, as floats beyond); each other copy moves toward the newest pose
// over about one pass interval, and jumps there when it is farther than teleportDistance (a spawn
// or a jail move).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/net/ViewObserver.h"

namespace Net {

class NetworkView;

class NetworkTransform final : public Engine::Component, public ViewObserver {
public:
    explicit NetworkTransform(Engine::GameObject& owner) : Component(owner) {}

    float teleportDistance = 4.0f;

    void Awake() override;
    void Update() override;
    void OnSerializeView(SerializeStream& stream, const MessageInfo& info) override;

private:
    float PassesPerSecond() const;

    Engine::Ref<NetworkView> view_;
    bool hasTarget_ = false;
    Engine::Vector3 targetPosition_{0.0f};
    Engine::Quaternion targetRotation_ = Engine::kIdentityRotation;
    float moveSpeed_ = 0.0f;  // units per second toward the target
    float turnSpeed_ = 0.0f;  // radians per second toward the target
    // An Update that left the transform as it was: the transform's version and that frame's time.
    // While they and the target stay the same, the next one would leave it as it is too.
    struct Settled {
        std::uint64_t version = 0;
        float deltaTime = 0.0f;
        bool operator==(const Settled&) const = default;
    };
    std::optional<Settled> settled_;
};

}  // namespace Net
