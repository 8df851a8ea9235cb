/*
 * Answers overlap and ray queries in two passes: Box2D reports the fixtures it holds, then, if the
 * filter lets triggers in, a loop over the scene's colliders adds those that keptLoose() marks.
 * Both passes end in a Consider method, which applies the mask, trigger and height rules that a
 * search on the floor plane cannot. Overlaps are gathered, then sorted and stripped of repeats,
 * while a ray keeps just its best hit. Neither function brings bodies up to date with their
 * transforms, so that has to happen before the call.
 */
#include "platform/physics/SceneQueries.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsScene.h"

namespace Engine {

namespace {

constexpr float kFarthest = 100000.0f;  // an endless ray stops here

bool AllFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Passes(const ColliderProxy& proxy, const QueryFilter& filter) {
    return MaskHas(filter.mask, proxy.layer) && (filter.triggers || !proxy.trigger);
}

struct OverlapGatherer final : b2QueryCallback {
    OverlapGatherer(const b2Shape& shape, const b2Transform& where, float bottom, float top,
                    const QueryFilter& filter)
        : shape(shape), where(where), bottom(bottom), top(top), filter(filter) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Consider(ProxyOf(*fixture), *fixture->GetShape(), fixture->GetBody()->GetTransform());
        return true;
    }

    void Consider(ColliderProxy& proxy, const b2Shape& other, const b2Transform& otherWhere) {
        if (!Passes(proxy, filter) || !HeightsMeet(bottom, top, proxy.Bottom(), proxy.Top())) return;
        // A collider with several parts may be added once for each part that overlaps;
        // OverlapShape removes the repeats.
        if (b2TestOverlap(&shape, 0, &other, 0, where, otherWhere)) found.push_back(&proxy);
    }

    const b2Shape& shape;
    const b2Transform& where;
    float bottom, top;
    const QueryFilter& filter;
    std::vector<ColliderProxy*> found;
};

struct ClosestHit final : b2RayCastCallback {
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        // Returning the fraction cuts the ray off there, so Box2D drops whatever lies farther; -1
        // skips this fixture and leaves the ray's length as it was.
        return Consider(ProxyOf(*fixture), point, normal, fraction) ? fraction : -1.0f;
    }

    // Whether the hit counts (the ray may then stop there).
    bool Consider(ColliderProxy& proxy, const b2Vec2& point, const b2Vec2& normal, float fraction) {
        if (!Passes(proxy, *filter)) return false;
        // Height changes evenly along the ray: with originY 1 and riseY -4, a crossing at fraction
        // 0.5 lies at y = -1.
        const float y = originY + riseY * fraction;
        if (y < proxy.Bottom() || y > proxy.Top()) return false;  // passes above or below it
        // On equal fractions the lower serial wins, so a tie does not hang on the order in which
        // hits arrive.
        const bool closer =
            !best || fraction < bestFraction || (fraction == bestFraction && proxy.serial < best->serial);
        if (closer) {
            best = &proxy;
            bestFraction = fraction;
            bestPoint = point;
            bestNormal = normal;
        }
        return true;
    }

    const QueryFilter* filter = nullptr;
    float originY = 0.0f;
    float riseY = 0.0f;  // height gained over the whole ray
    ColliderProxy* best = nullptr;
    float bestFraction = 1.0f;
    b2Vec2 bestPoint{0.0f, 0.0f};
    b2Vec2 bestNormal{0.0f, 0.0f};
};

}  // namespace

std::vector<Collider*> OverlapShape(PhysicsScene& scene, const b2Shape& shape, const b2Transform& where,
                                    float bottom, float top, const QueryFilter& filter) {
    b2AABB box;
    shape.ComputeAABB(&box, where, 0);
    OverlapGatherer gatherer(shape, where, bottom, top, filter);
    scene.b2().QueryAABB(&gatherer, box);
    if (filter.triggers)
        for (const auto& c : scene.colliders())
            for (int i = 0; c->keptLoose() && i < c->partCount(); ++i) {
                // The box encloses the whole query shape, so a part whose own box misses it cannot
                // overlap and needs no exact test.
                if (!b2TestOverlap(box, c->PartBox(i))) continue;
                const ColliderPart part = c->Part(i);
                gatherer.Consider(*c, *part.shape, part.where);
            }
    auto bySerial = [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; };
    std::sort(gatherer.found.begin(), gatherer.found.end(), bySerial);
    // unique drops only neighbouring repeats, so it relies on the sort just before it.
    gatherer.found.erase(std::unique(gatherer.found.begin(), gatherer.found.end()), gatherer.found.end());
    std::vector<Collider*> out;
    out.reserve(gatherer.found.size());
    for (ColliderProxy* p : gatherer.found) out.push_back(p->owner.Get());
    return out;
}

std::optional<RaycastHit> CastRay(PhysicsScene& scene, const Vector3& origin, const Vector3& direction,
                                  float maxDistance, const QueryFilter& filter) {
    // Box2D aborts on a ray that is not finite; an origin may come from a remote player's position.
    if (!AllFinite(origin)) return std::nullopt;
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN is refused too, as NaN > 0 is false.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return std::nullopt;
    const Vector3 dir = direction / length;
    // An infinite maxDistance, the default, would otherwise make the end point infinite.
    const float reach = std::min(maxDistance, kFarthest);
    const Vector3 end = origin + dir * reach;
    const b2Vec2 from = ToFloor(origin), to = ToFloor(end);
    if (b2DistanceSquared(from, to) < 1e-12f) return std::nullopt;  // straight up or down: no floor path
    ClosestHit hit;
    hit.filter = &filter;
    hit.originY = origin.y;
    hit.riseY = end.y - origin.y;
    scene.b2().RayCast(&hit, from, to);
    if (filter.triggers) {
        // Loose triggers are tested against the full ray, not one cut at the best hit so far;
        // Consider sorts out which is nearer.
        const b2RayCastInput input{from, to, 1.0f};
        for (const auto& c : scene.colliders())
            for (int i = 0; c->keptLoose() && i < c->partCount(); ++i) {
                const ColliderPart part = c->Part(i);
                b2RayCastOutput output;
                if (!part.shape->RayCast(&output, input, part.where, 0)) continue;
                const float f = output.fraction;
                hit.Consider(*c, (1.0f - f) * from + f * to, output.normal, f);
            }
    }
    if (!hit.best) return std::nullopt;
    // The floor path and the sloped ray are covered at the same rate, so the fraction holds for
    // both: reach 10 and fraction 0.25 give 2.5 along the ray.
    const float distance = reach * hit.bestFraction;
    return RaycastHit{.collider = hit.best->owner.Get(),
                      .point = origin + dir * distance,
                      .normal = {hit.bestNormal.x, 0.0f, hit.bestNormal.y},
                      .distance = distance};
}

}  // namespace Engine
