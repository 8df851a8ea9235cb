#include "platform/physics/TriggerTracker.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/ContactRules.h"

namespace Engine {

namespace {

struct FixtureGatherer final : b2QueryCallback {
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> found;
};

bool FootprintsOverlap(const ColliderProxy& x, const ColliderProxy& y) {
    for (b2Fixture* fx : x.fixtures)
        for (b2Fixture* fy : y.fixtures)
            if (b2TestOverlap(fx->GetShape(), 0, fy->GetShape(), 0, fx->GetBody()->GetTransform(),
                              fy->GetBody()->GetTransform()))
                return true;
    return false;
}

}  // namespace

std::vector<TriggerTracker::Pair> TriggerTracker::FindPairs(
    b2World& b2, const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
    const ContactRules& rules) const {
    std::vector<Pair> pairs;
    FixtureGatherer gatherer;
    // Every pair has a collider on a Rigidbody, so searching around those finds them all.
    for (const auto& owned : colliders) {
        const ColliderProxy& self = *owned;
        if (!self.on() || !self.carrier) continue;
        gatherer.found.clear();
        for (b2Fixture* f : self.fixtures) b2.QueryAABB(&gatherer, f->GetAABB(0));
        for (b2Fixture* f : gatherer.found) {
            const ColliderProxy& other = ProxyOf(*f);
            if (other.body == self.body || !(self.trigger || other.trigger)) continue;
            if (other.carrier && other.serial < self.serial) continue;  // found from the other side
            if (!rules.LayersMeet(self.layer, other.layer)) continue;
            if (!HeightsMeet(self.Bottom(), self.Top(), other.Bottom(), other.Top())) continue;
            if (!FootprintsOverlap(self, other)) continue;
            const bool selfFirst = self.serial < other.serial;
            const ColliderProxy& a = selfFirst ? self : other;
            const ColliderProxy& b = selfFirst ? other : self;
            pairs.push_back({a.serial, b.serial, a.owner, b.owner, false});
        }
    }
    std::sort(pairs.begin(), pairs.end(), Before);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), Same), pairs.end());
    return pairs;
}

void TriggerTracker::Update(b2World& b2, const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
                            const ContactRules& rules) {
    std::vector<Pair> now = FindPairs(b2, colliders, rules);
    pending_.clear();
    next_ = 0;
    std::vector<Pair> entered;
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < now.size()) {
        if (j == now.size() || (i < touching_.size() && Before(touching_[i], now[j]))) {
            if (touching_[i].announced) pending_.push_back({touching_[i], false});
            ++i;
        } else if (i == touching_.size() || Before(now[j], touching_[i])) {
            entered.push_back(now[j]);
            ++j;
        } else {
            now[j].announced = touching_[i].announced;
            ++i;
            ++j;
        }
    }
    for (const Pair& p : entered) pending_.push_back({p, true});
    touching_ = std::move(now);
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

void TriggerTracker::Forget(const ColliderProxy& collider) {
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
        if (involves(p) && p.announced) exits.push_back({p, false});
    std::erase_if(touching_, involves);
    for (const Event& e : exits) Report(e);
}

void TriggerTracker::Report(const Event& event) {
    Collider* a = event.pair.first.Get();
    Collider* b = event.pair.second.Get();
    if (!a || !b) return;
    Deliver(*a, *b, event.enter);
    a = event.pair.first.Get();
    b = event.pair.second.Get();
    if (a && b) Deliver(*b, *a, event.enter);
}

void TriggerTracker::Deliver(Collider& self, Collider& other, bool enter) {
    GameObject& object = self.gameObject();
    if (!object.activeInHierarchy()) return;  // an inactive object hears nothing
    // Callbacks may add or destroy components, so the list is taken first.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : object.components())
        if (!c->destroyRequested()) listeners.emplace_back(*c);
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
