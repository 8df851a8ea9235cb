/*
 * Swaps the model shown in a character's hand. AddNewProp empties the hand, creates the model for
 * the kind, hangs it under the attach point and records it together with its effect object;
 * ClearHandProp destroys the model and drops both references.
 */
#include "world/HandProp.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

const char* HandProp::ModelPath(PropType propType) {
    switch (propType) {
        case PropType::Cross: return "Prefabs/DropItem/CrossProp(Hand)";
        case PropType::Candle: return "Prefabs/DropItem/CandleProp(Hand)";
        case PropType::Camera: return "Prefabs/DropItem/CameraProp(Hand)";
        case PropType::Key: return "Prefabs/DropItem/KeyProp(Hand)";
        default: return nullptr;
    }
}

void HandProp::AddNewProp(PropType propType, bool isMine) {
    // Clearing comes first, so a kind without a model leaves the hand empty instead of keeping the
    // previous prop.
    ClearHandProp();
    const char* path = ModelPath(propType);
    Engine::GameObject* model = path ? world().Instantiate(path) : nullptr;
    if (!model) return;
    Engine::GameObject& attach = ts ? *ts : gameObject();
    model->transform().SetParent(&attach.transform(), false);
    model->transform().SetLocalPosition(Engine::Vector3(0.0f));
    nowHandProp = model;
    auto* flame = model->GetComponentInChildren<Engine::ParticleSystem>(true);
    Effect = flame ? &flame->gameObject() : nullptr;
    if (!isMine) return;
    const int handLayer = world().Local<Engine::PhysicsWorld>().LayerFromName("PlayerHand");
    if (handLayer < 0) return;
    // Renderers and particle systems are collected separately, so an object that carries only one
    // of the two still changes layer.
    for (auto* r : model->GetComponentsInChildren<Engine::Renderer>()) r->gameObject().SetLayer(handLayer);
    for (auto* p : model->GetComponentsInChildren<Engine::ParticleSystem>(true))
        p->gameObject().SetLayer(handLayer);
}

void HandProp::ClearHandProp() {
    if (nowHandProp) world().Destroy(*nowHandProp);
    nowHandProp.Reset();
    // Effect points into the model just destroyed, so it has to go with it.
    Effect.Reset();
}
