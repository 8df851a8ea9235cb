/*
 * The owner writes its model's heading into the stream; a copy stores it as targetYaw_, and Update
 * turns the model part of the way there each frame, skipping turns that would change nothing.
 */
#include "characters/ModelHeading.h"

#include <cmath>

#include "characters/Character.h"
#include "platform/core/World.h"
#include "platform/kits/movement/Heading.h"
#include "platform/net/SerializeStream.h"

namespace Qor::Character {

void ModelHeading::Awake() { character_ = GetComponent<Character>(); }

Engine::Transform* ModelHeading::Model() const {
    return character_ && character_->ModelRoot ? &character_->ModelRoot->transform() : nullptr;
}

void ModelHeading::OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo&) {
    Engine::Transform* model = Model();
    if (stream.IsWriting()) {
        // One number goes out even without a model, since the reader expects one.
        stream.SendNext(model ? Engine::HeadingDegrees(*model) : 0.0f);
        return;
    }
    float yaw = 0.0f;
    // A NaN taken here would spread into the rotation.
    if (!stream.ReceiveNext(yaw) || !std::isfinite(yaw)) return;
    targetYaw_ = yaw;
    hasTarget_ = true;
}

void ModelHeading::Update() {
    Engine::Transform* model = Model();
    if (!hasTarget_ || !model) return;
    const float dt = world().time().deltaTime;
    const Settled now{model, model->version(), targetYaw_, dt};
    if (now == settled_ || character_->IsMine()) return;
    const float current = Engine::HeadingDegrees(*model);
    // At 60 frames a second this is 1 - exp(-0.25), about 0.22 of the remaining angle.
    const float step = 1.0f - std::exp(-TurnRate * dt);
    const float yaw = current + Engine::DeltaDegrees(targetYaw_, current) * step;
    model->SetRotation(Engine::EulerDegrees(Engine::Vector3(0.0f, yaw, 0.0f)));
    settled_ = model->version() == now.version ? now : Settled{};
}

}  // namespace Qor::Character
