#include "platform/physics/TriggerTracker.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/core/World.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/ContactRules.h"

namespace Engine {

namespace {

// Whether two boxes, each grown by more than the distance at which Box2D calls shapes overlapping,
// meet: shapes whose boxes do not cannot overlap, and the box test is far cheaper.
bool BoxesMeet(const b2AABB& a, const b2AABB& b) {
    constexpr float kMargin = 1e-4f;
    return a.lowerBound.x - kMargin <= b.upperBound.x && b.lowerBound.x - kMargin <= a.upperBound.x &&
           a.lowerBound.y - kMargin <= b.upperBound.y && b.lowerBound.y - kMargin <= a.upperBound.y;
}

// Whether the point (world) lies inside the shape by more than a margin far above Box2D's rounding.
bool DeepInside(const b2Shape& shape, const b2Transform& where, const b2Vec2& point) {
    constexpr float kDepth = 1e-3f;
    const b2Vec2 p = b2MulT(where, point);
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        const float reach = circle.m_radius - kDepth;
        return reach > 0.0f && b2DistanceSquared(p, circle.m_p) < reach * reach;
    }
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    for (int i = 0; i < polygon.m_count; ++i)
        if (b2Dot(polygon.m_normals[i], p - polygon.m_vertices[i]) > -kDepth) return false;
    return true;
}

// Whether a point of one shape's core (a circle's centre, a polygon's corners) lies deep inside the
// other: then the two overlap, as Box2D's far dearer distance test would also find.
bool CoreDeepInside(const b2Shape& shape, const b2Transform& where, const b2Shape& other,
                    const b2Transform& otherWhere) {
    if (shape.GetType() == b2Shape::e_circle)
        return DeepInside(other, otherWhere, b2Mul(where, static_cast<const b2CircleShape&>(shape).m_p));
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    for (int i = 0; i < polygon.m_count; ++i)
        if (DeepInside(other, otherWhere, b2Mul(where, polygon.m_vertices[i]))) return true;
    return false;
}

bool ShapesOverlap(const ColliderPart& x, const ColliderPart& y) {
    return CoreDeepInside(*x.shape, x.where, *y.shape, y.where) ||
           CoreDeepInside(*y.shape, y.where, *x.shape, x.where) ||
           b2TestOverlap(x.shape, 0, y.shape, 0, x.where, y.where);
}

// For colliders whose filed boxes meet: with one shape each, those are the shapes' boxes.
bool FootprintsOverlap(const ColliderProxy& x, const ColliderProxy& y) {
    const bool single = x.partCount() == 1 && y.partCount() == 1;
    for (int i = 0; i < x.partCount(); ++i) {
        const b2AABB box = single ? b2AABB{} : x.PartBox(i);
        for (int j = 0; j < y.partCount(); ++j)
            if ((single || BoxesMeet(box, y.PartBox(j))) && ShapesOverlap(x.Part(i), y.Part(j))) return true;
    }
    return false;
}

bool SameBits(const b2Transform& x, const b2Transform& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Whether the collider may stand differently than at the last update: its place, its body's place,
// its fixtures or its layer changed. Records what it sees for the next update.
bool Moved(ColliderProxy& proxy) {
    ColliderProxy::TrackedState now;
    now.builds = proxy.builds;
    if (proxy.on()) {
        now.version = proxy.collider->transform().version();
        now.where = proxy.where();
        now.layer = proxy.layer;
    }
    const ColliderProxy::TrackedState& was = proxy.tracked;
    const bool moved = now.builds != was.builds || now.version != was.version || now.layer != was.layer ||
                       !SameBits(now.where, was.where);
    proxy.tracked = now;
    return moved;
}

// Whether a pair of colliders whose filed boxes meet counts, tested from the side that belongs to a
// Rigidbody (the earlier one when both do), so that a pair gives the same answer whichever side
// found it.
bool Touching(const ColliderProxy& x, const ColliderProxy& y, const ContactRules& rules) {
    const bool xFirst = x.carrier && (!y.carrier || x.serial < y.serial);
    const ColliderProxy& self = xFirst ? x : y;
    const ColliderProxy& other = xFirst ? y : x;
    if (!self.carrier || other.body == self.body || !(self.trigger || other.trigger)) return false;
    if (!rules.LayersMeet(self.layer, other.layer)) return false;
    if (!HeightsMeet(self.Bottom(), self.Top(), other.Bottom(), other.Top())) return false;
    return FootprintsOverlap(self, other);
}

}  // namespace

void TriggerTracker::Look(ColliderProxy& proxy, bool everything) {
    if (!Moved(proxy) && !everything) return;
    proxy.movedSinceTracked = true;
    moved_.push_back(&proxy);
}

void TriggerTracker::FindPairs(const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
                               const std::vector<ColliderProxy*>& candidates, const ContactRules& rules) {
    const bool everything = rules.epoch() != rulesEpoch_;
    rulesEpoch_ = rules.epoch();
    for (ColliderProxy* p : moved_) p->movedSinceTracked = false;
    moved_.clear();
    if (everything)
        for (const auto& owned : colliders) Look(*owned, true);
    else
        for (ColliderProxy* p : candidates) Look(*p, false);
    if (moved_.empty()) return;
    kept_.clear();
    for (const Pair& p : touching_)
        if (!p.proxyA->movedSinceTracked && !p.proxyB->movedSinceTracked) kept_.push_back(p);
    found_.clear();
    for (ColliderProxy* p : moved_) grid_.Place(*p);
    // A pair with a collider that moved is looked for around that collider.
    for (const ColliderProxy* moved : moved_) {
        const ColliderProxy& self = *moved;
        if (!self.on()) continue;
        const b2AABB& box = self.gridBox;
        near_.clear();
        grid_.Near(box, near_);
        for (const ColliderProxy* found : near_) {
            const ColliderProxy& other = *found;
            if (other.movedSinceTracked && other.serial < self.serial) continue;  // found from its side
            // Most neighbours in the cells are not near; their boxes tell it cheaply.
            if (other.serial == self.serial || !BoxesMeet(box, other.gridBox)) continue;
            if (!Touching(self, other, rules)) continue;
            const bool selfFirst = self.serial < other.serial;
            const ColliderProxy& a = selfFirst ? self : other;
            const ColliderProxy& b = selfFirst ? other : self;
            found_.push_back({a.serial, b.serial, &a, &b, false});
        }
    }
    // The kept pairs are in order already and have no collider that moved, so none is found again.
    std::sort(found_.begin(), found_.end(), Before);
    found_.erase(std::unique(found_.begin(), found_.end(), Same), found_.end());
    now_.clear();
    std::merge(kept_.begin(), kept_.end(), found_.begin(), found_.end(), std::back_inserter(now_), Before);
}

void TriggerTracker::Update(const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
                            const std::vector<ColliderProxy*>& candidates, const ContactRules& rules) {
    FindPairs(colliders, candidates, rules);
    if (moved_.empty()) return;  // nothing moved or changed: the pairs stand as they were
    std::vector<Pair>& now = now_;
    pending_.clear();
    next_ = 0;
    entered_.clear();
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < now.size()) {
        if (j == now.size() || (i < touching_.size() && Before(touching_[i], now[j]))) {
            if (touching_[i].announced) pending_.push_back(EventOf(touching_[i], false));
            ++i;
        } else if (i == touching_.size() || Before(now[j], touching_[i])) {
            entered_.push_back(now[j]);
            ++j;
        } else {
            now[j].announced = touching_[i].announced;
            ++i;
            ++j;
        }
    }
    for (const Pair& p : entered_) pending_.push_back(EventOf(p, true));
    std::swap(touching_, now_);
    // Reports may destroy colliders, which edits pending_ and touching_ through Forget.
    while (next_ < pending_.size()) {
        const Event event = pending_[next_++];
        if (event.enter) {
            auto it = std::lower_bound(touching_.begin(), touching_.end(), event.pair, Before);
            if (it == touching_.end() || !Same(*it, event.pair)) continue;
            it->announced = true;
        }
        Report(event);
    }
    pending_.clear();
    next_ = 0;
}

void TriggerTracker::Forget(ColliderProxy& collider) {
    std::erase(moved_, &collider);
    grid_.Remove(collider);
    const std::uint64_t s = collider.serial;
    auto involves = [s](const Pair& p) { return p.a == s || p.b == s; };
    std::vector<Event> exits;
    // Exits still waiting are made now, while the collider exists; its enters never happen.
    for (std::size_t k = next_; k < pending_.size(); ++k)
        if (involves(pending_[k].pair) && !pending_[k].enter) exits.push_back(pending_[k]);
    pending_.erase(std::remove_if(pending_.begin() + static_cast<std::ptrdiff_t>(next_), pending_.end(),
                                  [&](const Event& e) { return involves(e.pair); }),
                   pending_.end());
    for (const Pair& p : touching_)
        if (involves(p) && p.announced) exits.push_back(EventOf(p, false));
    std::erase_if(touching_, involves);
    for (const Event& e : exits) Report(e);
}

TriggerTracker::Event TriggerTracker::EventOf(const Pair& pair, bool enter) {
    return {pair, pair.proxyA->owner, pair.proxyB->owner, enter};
}

void TriggerTracker::Report(const Event& event) {
    Collider* a = event.first.Get();
    Collider* b = event.second.Get();
    if (!a || !b) return;
    Deliver(*a, *b, event.enter);
    a = event.first.Get();
    b = event.second.Get();
    if (a && b) Deliver(*b, *a, event.enter);
}

void TriggerTracker::Deliver(Collider& self, Collider& other, bool enter) {
    GameObject& object = self.gameObject();
    if (!object.activeInHierarchy()) return;  // an inactive object hears nothing
    // Callbacks may add or destroy components, so the list is taken first.
    if (depth_ == listenerLists_.size()) listenerLists_.emplace_back();
    std::vector<Ref<Component>>& listeners = listenerLists_[depth_];
    listeners.clear();
    for (const auto& c : object.components())
        if (!c->destroyRequested()) listeners.emplace_back(*c);
    ++depth_;
    CallListeners(listeners, other, enter);
    --depth_;
}

void TriggerTracker::CallListeners(const std::vector<Ref<Component>>& listeners, Collider& other, bool enter) {
    const Ref<Collider> otherRef(other);
    for (const auto& ref : listeners) {
        Component* c = ref.Get();
        if (!c || c->destroyRequested()) continue;
        if (!otherRef) return;
        if (enter)
            world_.Dispatch("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else
            world_.Dispatch("OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}

}  // namespace Engine
