// Internal to platform/physics: the pairs of colliders that touch with at least one trigger among
// them, and the reports of their changes. A pair counts when one of the two belongs to a Rigidbody,
// they are on different bodies, their layers meet, their footprints overlap and their heights overlap.
// Each step the pairs of colliders that moved or changed are found afresh (a pair of two that did not
// stands as it was) and compared with the last ones; the scene names the colliders that may have
// moved or changed (all of them after a change of the collision matrix); exits are reported first, then enters, each in
// the order of the colliders' registration, to the components of both objects.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderGrid.h"

namespace Engine {

class World;
class ContactRules;
struct ColliderProxy;

class TriggerTracker {
public:
    explicit TriggerTracker(World& world) : world_(world) {}

    // `candidates`: the colliders that may stand differently than at the last update (the others
    // did not change); by registration order.
    void Update(const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
                const std::vector<ColliderProxy*>& candidates, const ContactRules& rules);
    // The collider goes away now: its pairs end at once, and a pending enter of it is dropped.
    void Forget(ColliderProxy& collider);

private:
    struct Pair {
        std::uint64_t a = 0, b = 0;  // serials, a < b
        const ColliderProxy* proxyA = nullptr;  // registered while the pair is kept (Forget drops it)
        const ColliderProxy* proxyB = nullptr;
        bool announced = false;  // its enter has been reported
    };
    // A report to make: the pair's colliders are held by handle, as an earlier report of the same
    // update may destroy them.
    struct Event {
        Pair pair;
        Ref<Collider> first, second;
        bool enter = false;
    };
    static Event EventOf(const Pair& pair, bool enter);
    static bool Before(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    static bool Same(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }

    // Fills now_ with the pairs touching at this step, sorted by Before, when a collider moved or
    // changed (moved_ is not empty); otherwise the pairs stand as they were.
    void FindPairs(const std::vector<std::unique_ptr<ColliderProxy>>& colliders,
                   const std::vector<ColliderProxy*>& candidates, const ContactRules& rules);
    // Marks the collider as moved since the last update when it did.
    void Look(ColliderProxy& proxy, bool everything);
    void Report(const Event& event);
    void Deliver(Collider& self, Collider& other, bool enter);
    void CallListeners(const std::vector<Ref<Component>>& listeners, Collider& other, bool enter);

    World& world_;
    std::vector<Pair> touching_;  // sorted by Before
    std::vector<Event> pending_;  // reports of the current update not yet made
    std::size_t next_ = 0;        // next entry of pending_ to report
    std::uint64_t rulesEpoch_ = 0;  // the collision matrix the pairs were found with
    // Kept between updates so that a step allocates nothing.
    std::vector<Pair> now_;
    std::vector<Pair> kept_;   // the pairs of colliders that did not move
    std::vector<Pair> found_;  // the pairs found around the ones that did
    std::vector<Pair> entered_;
    std::vector<ColliderProxy*> near_;
    // The components a delivery calls, one list per depth (a callback may cause deliveries too);
    // a deque, so that a deeper list added keeps the others where they are.
    std::deque<std::vector<Ref<Component>>> listenerLists_;
    std::size_t depth_ = 0;
    std::vector<ColliderProxy*> moved_;  // the colliders marked as moved at this update
    ColliderGrid grid_;                  // every collider with shapes, as of the last update
};

}  // namespace Engine
