/*
 * Answers Box2D's questions about pairs of fixtures from the proxies in their user data:
 * ShouldCollide decides by layers, PreSolve by heights.
 */
#include "platform/physics/ContactRules.h"

#include <box2d/b2_contact.h>

#include "platform/physics/ColliderProxy.h"

namespace Engine {

bool ContactRules::Refresh(const PhysicsSettings& settings) {
    if (settings.collisionMasks == masks_) return false;
    masks_ = settings.collisionMasks;
    ++epoch_;
    return true;
}

bool ContactRules::LayersMeet(int a, int b) const { return Engine::LayersMeet(masks_, a, b); }

bool ContactRules::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    return LayersMeet(ProxyOf(*a).layer, ProxyOf(*b).layer);
}

void ContactRules::PreSolve(b2Contact* contact, const b2Manifold*) {
    const ColliderProxy& a = ProxyOf(*contact->GetFixtureA());
    const ColliderProxy& b = ProxyOf(*contact->GetFixtureB());
    // Disabling lasts for the current step only, so the heights are compared again at the next
    // one.
    if (!HeightsMeet(a.Bottom(), a.Top(), b.Bottom(), b.Top())) contact->SetEnabled(false);
}

}  // namespace Engine
