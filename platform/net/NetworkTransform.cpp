/*
 * Carries an object's position and rotation between clients. OnSerializeView writes the current
 * pose on the sending side; on the receiving side it stores the pose as a target, with speeds
 * sized to close the gap in one serialization interval. Update then steps the transform toward
 * that target each frame, unless the view is the local client's own.
 */
#include "platform/net/NetworkTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/PoseCode.h"
#include "platform/net/SerializeStream.h"

namespace Net {

namespace {

// A quaternion and its negation are the same rotation, hence the absolute value; the cap keeps
// rounding above 1 from making acos return NaN.
float AngleBetween(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2.0f * std::acos(d);
}

// A pose from another client is taken only when every number is finite and the rotation has a length.
bool Usable(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    const float length = glm::length(rotation);
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
           std::isfinite(length) && length > 0.0f;
}

}  // namespace

void NetworkTransform::Awake() { view_ = Engine::Ref<NetworkView>(GetComponent<NetworkView>()); }

float NetworkTransform::PassesPerSecond() const {
    const NetworkClient* client = world().FindLocal<NetworkClient>();
    return client ? static_cast<float>(client->settings().serializationRate) : 10.0f;
}

void NetworkTransform::OnSerializeView(SerializeStream& stream, const MessageInfo&) {
    Engine::Transform& t = transform();
    if (stream.IsWriting()) {
        if (const auto pose = PoseCode::Encode(t.position(), t.rotation())) {
            stream.SendNext(pose->bytes());
            return;
        }
        // Without an encoded pose, two plain values go out; the reader tells the forms apart by
        // the type of the next value.
        stream.SendNext(t.position());
        stream.SendNext(t.rotation());
        return;
    }
    // Fields change only after the whole pose is read and checked, so a bad one leaves the old
    // target in force.
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    if (stream.NextIs<Bytes>()) {
        const auto pose = PoseCode::Decode(*stream.ReceiveNextInPlace<Bytes>());
        if (!pose) return;
        position = pose->position;
        rotation = pose->rotation;
    } else if (!stream.ReceiveNext(position) || !stream.ReceiveNext(rotation)) {
        return;
    }
    if (!Usable(position, rotation)) return;
    settled_.reset();
    targetPosition_ = position;
    targetRotation_ = glm::normalize(rotation);
    const float distance = glm::length(targetPosition_ - t.position());
    if (!hasTarget_ || distance > teleportDistance)
        t.SetPositionAndRotation(targetPosition_, targetRotation_);
    hasTarget_ = true;
    // A gap of 0.5 at 10 passes per second gives speed 5, or 0.1 per 0.02 s frame: five frames to
    // arrive.
    moveSpeed_ = distance * PassesPerSecond();
    turnSpeed_ = AngleBetween(t.rotation(), targetRotation_) * PassesPerSecond();
}

void NetworkTransform::Update() {
    if (!hasTarget_) return;
    Engine::Transform& t = transform();
    const float dt = world().time().deltaTime;
    const Settled now{t.version(), dt};
    if (settled_ == now || !view_ || view_->IsMine()) return;
    const Engine::Vector3 toTarget = targetPosition_ - t.position();
    const float distance = glm::length(toTarget);
    const float step = moveSpeed_ * dt;
    const Engine::Vector3 position =
        distance <= step || distance == 0.0f ? targetPosition_ : t.position() + toTarget * (step / distance);
    const float angle = AngleBetween(t.rotation(), targetRotation_);
    const float turn = turnSpeed_ * dt;
    const Engine::Quaternion rotation = angle <= turn || angle == 0.0f
                                            ? targetRotation_
                                            : glm::slerp(t.rotation(), targetRotation_, turn / angle);
    t.SetPositionAndRotation(position, rotation);
    // If the write left the version unchanged, repeating it with the same delta would too, so
    // Update skips until either differs or a new pose arrives.
    settled_ = t.version() == now.version ? std::optional(now) : std::nullopt;
}

}  // namespace Net
