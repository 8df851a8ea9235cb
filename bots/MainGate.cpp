/*
 * Finds the object tagged MainGate and returns its collider's centre, turned with the gate and set
 * to height zero, or nullopt without a gate.
 */
#include "bots/MainGate.h"

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

std::optional<Engine::Vector3> MainGateZone(Engine::World& world) {
    Engine::GameObject* gate = world.FindWithTag("MainGate");
    if (!gate) return std::nullopt;
    const auto* zone = gate->GetComponent<Engine::BoxCollider>();
    Engine::Vector3 at = gate->transform().position() +
                         gate->transform().rotation() * (zone ? zone->center() : Engine::Vector3(0.0f));
    at.y = 0.0f;
    return at;
}
