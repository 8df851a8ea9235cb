/*
 * Keeps a Box2D world in line with the game's objects, steps it and carries the result back to
 * their transforms. Registration only makes proxies; Sync creates or adjusts the Box2D side from
 * them, bodies first, then the colliders that hang on those bodies, then the masses that follow
 * from the fixtures. Step runs Sync, the listeners, the sub-steps, the write-back and the trigger
 * update in a fixed order. bodiesEpoch_ ties the parts together: when a Rigidbody gains or loses
 * its Box2D body it goes up, and the next look at the colliders works out their carriers anew.
 */
#include "platform/physics/PhysicsScene.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/World.h"
#include "platform/physics/PhysicsStepListener.h"

namespace Engine {

namespace {

constexpr float kMinExtent = 0.005f;  // Box2D refuses empty shapes; smaller ones grow to this
// A collider's frame within its body is worked out from world poses, so a body that moved gives a
// child that did not a placement a few rounding errors away; within this (metres, radians) the
// fixtures stand as built.
constexpr float kPlacementSlack = 1e-4f;

// Angles are compared as they stand, so two that are a full turn apart count as different and lead
// to a rebuild.
bool SamePlacement(const FloorPose& a, const FloorPose& b) {
    return std::abs(a.position.x - b.position.x) <= kPlacementSlack &&
           std::abs(a.position.y - b.position.y) <= kPlacementSlack &&
           std::abs(a.angle - b.angle) <= kPlacementSlack;
}

// A body with both floor axes frozen becomes kinematic, so that contacts cannot push it at all.
// Frozen axes on a body that stays dynamic are left to HoldFrozenAxes.
b2BodyType TypeFor(const Rigidbody& rb) {
    const bool standing = HasConstraints(
        rb.constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
    return rb.isKinematic || standing ? b2_kinematicBody : b2_dynamicBody;
}

// A component asked to be destroyed counts as gone at once, even while the object still exists.
bool Live(const Component* c) { return c && !c->destroyRequested() && c->isActiveAndEnabled(); }

bool BySerial(const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; }

// A trigger is kept out of Box2D, which never pairs it and would only walk it in its tree, unless it
// is on a dynamic body: there it weighs on the body's mass as Box2D works it out.
bool KeptLoose(const ColliderProxy& proxy, bool trigger) {
    // The carrier is read through its Box2D body, so it must have one; CarrierOf returns only such
    // bodies, and DropBody detaches the colliders before a body goes.
    return trigger && (!proxy.carrier || proxy.carrier->body->GetType() != b2_dynamicBody);
}

// Makes the Box2D shape (a circle or a polygon, as the part is) the part placed in its body's frame.
void FitShape(b2Shape& shape, const FloorShape& part, const b2Transform& place, float angle) {
    // The part's centre turns with the placement: a centre at (1, 0) in a placement at (2, 0) with
    // angle π/2 lands at (2, 1). The angle is needed again for the box's own sides; a circle has
    // no use for it.
    const b2Vec2 center = b2Mul(place, ToFloor(part.center));
    if (part.kind == FloorShape::Kind::Circle) {
        // The casts are unchecked, so the caller must hand in a shape of the same kind as the
        // part.
        auto& circle = static_cast<b2CircleShape&>(shape);
        circle.m_p = center;
        circle.m_radius = std::max(part.radius, kMinExtent);
    } else {
        static_cast<b2PolygonShape&>(shape).SetAsBox(std::max(part.halfExtents.x, kMinExtent),
                                                      std::max(part.halfExtents.y, kMinExtent), center, angle);
    }
}

}  // namespace

// Gravity is zero because Box2D's plane is the floor seen from above; Box2D knows nothing of
// height.
PhysicsScene::PhysicsScene(World& world, const PhysicsSettings& settings)
    : world_(world), settings_(settings), b2_(b2Vec2(0.0f, 0.0f)), triggers_(world) {
    // Box2D keeps bare pointers to rules_, which is declared before b2_ and so outlives it.
    b2_.SetContactFilter(&rules_);
    b2_.SetContactListener(&rules_);
    // Nothing here applies a force or a torque, so there are none to clear after a step; clearing
    // walks every body, the building's walls too, at each step.
    b2_.SetAutoClearForces(false);
}

// Colliders and bodies may outlive the scene. Their pointers to proxies, and the observers on
// their transforms, would dangle once the proxies are freed, so they are taken back here.
PhysicsScene::~PhysicsScene() {
    for (auto& c : colliders_)
        if (Collider* owner = c->owner.Get()) {
            owner->proxy_ = nullptr;
            owner->transform().RemoveObserver(*c);
        }
    for (auto& b : bodies_)
        if (Rigidbody* owner = b->owner.Get()) owner->proxy_ = nullptr;
}

// ---- registration ----

void PhysicsScene::AddCollider(Collider& collider) {
    if (collider.proxy_) return;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->owner = collider;
    proxy->collider = &collider;
    proxy->serial = nextSerial_++;
    // The list is set before MarkDirty, so that the new collider is among those the next Sync
    // works through.
    proxy->dirtyList = &dirty_;
    proxy->MarkDirty();
    collider.transform().AddObserver(*proxy);
    collider.proxy_ = proxy.get();
    colliders_.push_back(std::move(proxy));
}

void PhysicsScene::RemoveCollider(Collider& collider) {
    if (!collider.proxy_) return;
    triggers_.Forget(*collider.proxy_);  // runs callbacks; the proxy stays registered meanwhile
    // Read again after Forget: a callback may have removed this same collider, and the proxy would
    // then be freed already.
    ColliderProxy* proxy = collider.proxy_;
    if (!proxy) return;
    DropFixtures(*proxy);
    collider.proxy_ = nullptr;
    collider.transform().RemoveObserver(*proxy);
    // These three lists hold bare pointers, so the proxy must leave them before colliders_, its
    // owner, frees it.
    std::erase(dirty_, proxy);
    std::erase(toTrack_, proxy);
    std::erase(tracking_, proxy);
    std::erase_if(colliders_, [proxy](const auto& p) { return p.get() == proxy; });
}

void PhysicsScene::AddBody(Rigidbody& body) {
    if (body.proxy_) return;
    auto proxy = std::make_unique<BodyProxy>();
    proxy->owner = body;
    proxy->serial = nextSerial_++;
    body.proxy_ = proxy.get();
    bodies_.push_back(std::move(proxy));
}

void PhysicsScene::RemoveBody(Rigidbody& body) {
    BodyProxy* proxy = body.proxy_;
    if (!proxy) return;
    // Must come before the proxy is freed, because colliders carried by this body still point at
    // it; DropBody detaches them.
    DropBody(*proxy);
    body.proxy_ = nullptr;
    std::erase_if(bodies_, [proxy](const auto& p) { return p.get() == proxy; });
}

void PhysicsScene::AddListener(Component& component, PhysicsStepListener& hooks) {
    for (const Listener& l : listeners_)
        if (l.component.Get() == &component) return;
    // The order is read once, on joining; a listener whose physicsStepOrder changes later keeps
    // its place until it joins again.
    Listener entry{Ref<Component>(component), &hooks, hooks.physicsStepOrder(), nextSerial_++};
    // The new serial is the highest so far, so the entry goes behind those of equal order: with
    // orders 0, 0, 5 a new 0 is inserted at index 2.
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), entry,
                               [](const Listener& a, const Listener& b) {
                                   return a.order != b.order ? a.order < b.order : a.serial < b.serial;
                               });
    listeners_.insert(at, std::move(entry));
}

void PhysicsScene::RemoveListener(Component& component) {
    // Entries whose component no longer exists are swept out along the way.
    std::erase_if(listeners_,
                  [&](const Listener& l) { return !l.component || l.component.Get() == &component; });
}

// ---- objects to Box2D ----

void PhysicsScene::Sync() {
    // Refilter makes Box2D judge existing contacts again and look for new pairs; without it, a
    // changed collision matrix would not reach fixtures that already touch.
    if (rules_.Refresh(settings_))
        for (auto& c : colliders_)
            for (b2Fixture* f : c->fixtures) f->Refilter();
    // Bodies come first, since a collider's placement is worked out from its carrier's pose and
    // its fixtures need the carrier's Box2D body. SyncBody also drops bodies whose owner is gone,
    // so those left with a body below have an owner to read.
    for (auto& b : bodies_) SyncBody(*b);
    if (liveBodiesEpoch_ != bodiesEpoch_) {
        liveBodiesEpoch_ = bodiesEpoch_;
        liveBodies_.clear();
        for (auto& b : bodies_)
            if (b->body) liveBodies_.emplace_back(&b->owner->gameObject(), b.get());
        // The first registered body of an object wins, as GetComponent would find it.
        std::stable_sort(liveBodies_.begin(), liveBodies_.end(),
                         [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    }
    // The synced values start at all ones while bodiesEpoch_ starts at 0, so the first Sync looks
    // at every collider.
    const bool everything = syncedBodies_ != bodiesEpoch_ || syncedLayers_ != world_.layersEpoch() ||
                            syncedDestroys_ != world_.destroyRequests();
    syncedBodies_ = bodiesEpoch_;
    syncedLayers_ = world_.layersEpoch();
    syncedDestroys_ = world_.destroyRequests();
    if (everything)
        for (auto& c : colliders_) c->MarkDirty();
    // Registration order, as Box2D is given fixtures the same way whichever colliders are looked at.
    std::sort(dirty_.begin(), dirty_.end(), BySerial);
    // The count is fixed beforehand because a collider marked again inside the loop is appended to
    // the same list. Of three dirty colliders, one left without fixtures moves to index 3,
    // survives the erase of the first three and is looked at in the next Sync, not in this one.
    // Indexing also stays valid when the list grows.
    const std::size_t count = dirty_.size();
    for (std::size_t i = 0; i < count; ++i) {
        ColliderProxy* c = dirty_[i];
        c->dirty = false;
        ListToTrack(*c);
        SyncCollider(*c);
        // A live collider left without fixtures tries again at every sync.
        if (!c->on() && Live(c->collider)) c->MarkDirty();
    }
    dirty_.erase(dirty_.begin(), dirty_.begin() + static_cast<std::ptrdiff_t>(count));
    // Last, since building and dropping fixtures above changes the mass Box2D works out.
    for (auto& b : bodies_) SetMass(*b);
}

void PhysicsScene::ListToTrack(ColliderProxy& proxy) {
    // The flag keeps a collider from being listed twice when several syncs, say from queries, fall
    // between two steps; Step clears it.
    if (proxy.toTrack) return;
    proxy.toTrack = true;
    toTrack_.push_back(&proxy);
}

void PhysicsScene::GatherToTrack() {
    // Colliders marked since the last Sync, for instance by listeners moving objects, have not
    // passed through SyncCollider yet, but the tracker has to look at them too.
    for (ColliderProxy* c : dirty_) ListToTrack(*c);
    std::sort(toTrack_.begin(), toTrack_.end(), BySerial);
}

void PhysicsScene::SyncBody(BodyProxy& proxy) {
    Rigidbody* rb = proxy.owner.Get();
    if (!rb || rb->destroyRequested() || !rb->gameObject().activeInHierarchy()) return DropBody(proxy);
    const FloorPose pose = proxy.seen.Of(rb->transform());
    const b2BodyType type = TypeFor(*rb);
    const bool fixedRotation = HasConstraints(rb->constraints, RigidbodyConstraints::FreezeRotationY);
    if (!proxy.body) {
        b2BodyDef def;
        def.type = type;
        def.position = pose.position;
        def.angle = pose.angle;
        def.fixedRotation = fixedRotation;
        // The proxy is held by unique_ptr, so this address stays valid while bodies_ grows.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&proxy);
        proxy.body = b2_.CreateBody(&def);
        proxy.pose = pose;
        proxy.massDirty = true;
        // Raised within Sync's pass over the bodies, so colliders below this object find their new
        // carrier in the same Sync.
        ++bodiesEpoch_;
        return;
    }
    if (!(pose == proxy.pose)) {  // code moved the object: the body jumps there
        proxy.body->SetTransform(pose.position, pose.angle);
        // SetTransform does not wake a sleeping body, which would otherwise stay still at its new
        // place whatever it touches there.
        proxy.body->SetAwake(true);
        proxy.pose = pose;
    }
    if (proxy.body->GetType() != type) {
        proxy.body->SetType(type);
        // Box2D works the mass out afresh on a change of type, so the Rigidbody's mass has to be
        // applied again.
        proxy.massDirty = true;
        for (auto& c : colliders_)  // its triggers go into Box2D or out of it
            if (c->carrier == &proxy) c->MarkDirty();
    }
    // Box2D moves a kinematic body by its velocity, so what is left from its time as a dynamic
    // body would carry it on.
    if (type != b2_dynamicBody && proxy.body->GetLinearVelocity() != b2Vec2_zero) {
        proxy.body->SetLinearVelocity(b2Vec2_zero);
        proxy.body->SetAngularVelocity(0.0f);
    }
    if (proxy.body->IsFixedRotation() != fixedRotation) proxy.body->SetFixedRotation(fixedRotation);
}

// Works in three stages, each skipped if its inputs stand: where the collider sits (carrier and
// placement), what shape it has (outline, perhaps new fixtures), and which layer it is on. A
// collider that is no longer live loses its fixtures.
void PhysicsScene::SyncCollider(ColliderProxy& proxy) {
    Collider* c = proxy.collider;
    if (!Live(c)) return DropFixtures(proxy);
    const Transform& t = c->transform();
    // Where the fixtures sit follows from the transform and the live bodies alone: while neither
    // changed, the carrier, the placement and the scale are as last worked out.
    const bool placed =
        proxy.placed && proxy.placedVersion == t.version() && proxy.placedBodies == bodiesEpoch_;
    FloorPose placement = proxy.placement;
    if (!placed) {
        BodyProxy* carrier = CarrierOf(*c);
        // The old shapes belong to another body, or to the collider's own. DropFixtures also
        // clears placed, so a collider that has just lost its carrier takes the branch below that
        // sets ownPose even if its pose is unchanged.
        if (proxy.placed && proxy.carrier != carrier) DropFixtures(proxy);
        const FloorPose pose = proxy.seen.Of(t);
        // Without a carrier the placement stays zero, as the collider's own body stands at the
        // pose itself. With a carrier at (1, 2) and angle 0, a collider at (3, 2) gets the
        // placement (2, 0).
        placement = {};
        if (carrier) {
            proxy.body = carrier->body;
            placement = RelativePose(carrier->pose, pose);
        } else if (!(pose == proxy.ownPose) || !proxy.placed) {
            // An existing static body is moved with its fixtures instead of being rebuilt. If
            // there is none yet, FitOwnBody later creates it from ownPose.
            if (proxy.body) proxy.body->SetTransform(pose.position, pose.angle);
            proxy.ownPose = pose;
            proxy.ownWhere = ToB2Transform(pose);
        }
        proxy.carrier = carrier;
        proxy.placed = true;
        proxy.scale = WorldScale(t);
        proxy.placedVersion = t.version();
        proxy.placedBodies = bodiesEpoch_;
    }
    const int layer = c->gameObject().layer();
    const bool layerChanged = layer != proxy.layer;
    proxy.layer = layer;
    // Asked only once the carrier is settled. A change of the carrier's body type can turn this
    // answer around while placement and shape stay as they were.
    const bool loose = KeptLoose(proxy, c->isTrigger());
    // Placed as before with the same shape: the fixtures stand as built.
    const bool built =
        placed && proxy.on() && proxy.shapeVersion == c->shapeVersion() && loose == proxy.keptLoose();
    if (!built) {
        // A new version need not mean new geometry, as when a body moves with its child colliders,
        // so the results are compared and equal ones keep their fixtures. proxy.placement remains
        // the one they were built with, so small drifts cannot add up unseen: six shifts of
        // 0.00002 the same way make 0.00012, over the slack, and cause a rebuild.
        const ColliderOutline outline = c->Outline(proxy.scale);
        proxy.shapeVersion = c->shapeVersion();
        if (!proxy.on() || !(outline == proxy.outline) || !SamePlacement(placement, proxy.placement) ||
            c->isTrigger() != proxy.trigger || loose != proxy.keptLoose()) {
            // Before BuildFixtures, which needs a body to put fixtures on.
            if (!proxy.carrier) FitOwnBody(proxy, loose);
            return BuildFixtures(proxy, outline, placement, c->isTrigger(), loose);
        }
    }
    // Reached only when the fixtures were kept; rebuilt ones are new to Box2D and get filtered as
    // it pairs them.
    if (layerChanged)
        for (b2Fixture* f : proxy.fixtures) f->Refilter();
}

void PhysicsScene::FitOwnBody(ColliderProxy& proxy, bool loose) {
    if (loose && proxy.body) {
        b2_.DestroyBody(proxy.body);  // fixtures and all
        // Box2D freed these with the body; left in the list, BuildFixtures would try to destroy
        // them again through a null body.
        proxy.fixtures.clear();
        proxy.body = nullptr;
    } else if (!loose && !proxy.body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = proxy.ownPose.position;
        def.angle = proxy.ownPose.angle;
        proxy.body = b2_.CreateBody(&def);
    }
}

BodyProxy* PhysicsScene::CarrierOf(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        const GameObject* object = &t->gameObject();
        // liveBodies_ is sorted by address, and lower_bound lands on the first of several entries
        // for one object, which the stable sort left as the first registered.
        auto it = std::lower_bound(
            liveBodies_.begin(), liveBodies_.end(), object,
            [](const auto& entry, const GameObject* o) { return std::less<>()(entry.first, o); });
        if (it != liveBodies_.end() && it->first == object) return it->second;
    }
    return nullptr;
}

void PhysicsScene::BuildFixtures(ColliderProxy& proxy, const ColliderOutline& outline,
                                 const FloorPose& placement, bool trigger, bool loose) {
    for (b2Fixture* f : proxy.fixtures) proxy.body->DestroyFixture(f);
    proxy.fixtures.clear();
    proxy.loose.clear();
    const b2Transform place = ToB2Transform(placement);
    for (int i = 0; i < outline.count; ++i) {
        const FloorShape& s = outline.shapes[i];
        if (loose) {
            LooseShape& kept = proxy.loose.emplace_back();
            // Set before shape() is called, so that the shape handed to FitShape is of the part's
            // kind.
            kept.isCircle = s.kind == FloorShape::Kind::Circle;
            FitShape(kept.shape(), s, place, placement.angle);
            continue;
        }
        b2FixtureDef def;
        // With an equal density everywhere, each shape weighs in by its area; SetMass then scales
        // the total to the Rigidbody's mass.
        def.density = 1.0f;
        def.friction = 0.0f;  // bodies slide along walls
        def.isSensor = trigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&proxy);
        b2CircleShape circle;
        b2PolygonShape box;
        b2Shape& shape = s.kind == FloorShape::Kind::Circle ? static_cast<b2Shape&>(circle) : box;
        FitShape(shape, s, place, placement.angle);
        // CreateFixture copies the shape, so the local ones may go out of scope.
        def.shape = &shape;
        proxy.fixtures.push_back(proxy.body->CreateFixture(&def));
    }
    proxy.outline = outline;
    proxy.placement = placement;
    proxy.trigger = trigger;
    ++proxy.builds;
    // Adding a fixture makes Box2D work the body's mass out again from density, which overwrites
    // the mass set before.
    if (proxy.carrier && !loose) proxy.carrier->massDirty = true;
}

void PhysicsScene::SetMass(BodyProxy& proxy) {
    if (!proxy.body || proxy.body->GetType() != b2_dynamicBody) return;
    Rigidbody* rb = proxy.owner.Get();
    if (!rb) return;
    if (!proxy.massDirty && rb->mass == proxy.appliedMass) return;
    // Starts from the mass the fixtures give, so an earlier scaling is not scaled again. If they
    // give 2 and the Rigidbody's mass is 10, the rotational inertia is multiplied by 5 and the
    // mass becomes 10. The centre of mass stays where the shapes put it.
    proxy.body->ResetMassData();
    b2MassData data;
    proxy.body->GetMassData(&data);
    // A mass of zero or less, or shapes without mass, leaves Box2D's own figures in place and
    // avoids dividing by zero.
    if (rb->mass > 0.0f && data.mass > 0.0f) {
        data.I *= rb->mass / data.mass;
        data.mass = rb->mass;
        proxy.body->SetMassData(&data);
    }
    proxy.appliedMass = rb->mass;
    proxy.massDirty = false;
}

void PhysicsScene::DropFixtures(ColliderProxy& proxy) {
    if (!proxy.placed) return;  // nothing built
    if (proxy.carrier) {
        for (b2Fixture* f : proxy.fixtures) proxy.body->DestroyFixture(f);
        proxy.carrier->massDirty = true;
    } else if (proxy.body) {
        b2_.DestroyBody(proxy.body);  // the collider's own static body, fixtures and all
    }
    proxy.fixtures.clear();
    proxy.loose.clear();
    proxy.body = nullptr;
    proxy.carrier = nullptr;
    proxy.placed = false;
    ++proxy.builds;
}

void PhysicsScene::DropBody(BodyProxy& proxy) {
    if (!proxy.body) return;
    // Colliders let go first: destroying a fixture needs its body alive, and afterwards their
    // carrier pointers would dangle.
    for (auto& c : colliders_)
        if (c->carrier == &proxy) DropFixtures(*c);
    b2_.DestroyBody(proxy.body);
    proxy.body = nullptr;
    ++bodiesEpoch_;
}

// ---- the step ----

void PhysicsScene::Step(float dt) {
    Sync();
    CallListeners(true, dt);
    // After the listeners, so that a velocity set in OnBeforePhysicsStep counts in this very step.
    ApplyVelocities();
    // With a dt of zero nothing moves, yet listeners, write-back and trigger reports still run.
    if (dt > 0.0f) StepBox2D(dt);
    // Before the second round of listeners, which read the outcome from the objects.
    WriteBack();
    CallListeners(false, dt);
    GatherToTrack();
    // Reports may sync again (a query) and so list colliders for the next update.
    tracking_.swap(toTrack_);
    toTrack_.clear();
    // Without this, ListToTrack would take these colliders as listed already and leave them out of
    // later updates.
    for (ColliderProxy* c : tracking_) c->toTrack = false;
    triggers_.Update(colliders_, tracking_, rules_);
    tracking_.clear();
}

void PhysicsScene::CallListeners(bool before, float dt) {
    calling_ = listeners_;  // callbacks may join or leave; the copy keeps its room from step to step
    for (const Listener& l : calling_) {
        // Checked at each call, because an earlier callback may have disabled or destroyed this
        // component. One that merely left the list but is still live is called once more in this
        // round.
        if (!Live(l.component.Get())) continue;
        PhysicsStepListener* hooks = l.hooks;
        if (before)
            world_.Dispatch("OnBeforePhysicsStep", [&] { hooks->OnBeforePhysicsStep(dt); });
        else
            world_.Dispatch("OnAfterPhysicsStep", [&] { hooks->OnAfterPhysicsStep(dt); });
    }
}

void PhysicsScene::ApplyVelocities() {
    for (auto& b : bodies_) {
        Rigidbody* rb = b->owner.Get();
        if (!rb) continue;
        // Only a velocity set by code goes in, and only its x and z. The flag is cleared for
        // bodies that are not dynamic too, so such a velocity is dropped instead of taking effect
        // when the body turns dynamic later.
        if (rb->velocitySet_ && b->body && b->body->GetType() == b2_dynamicBody)
            b->body->SetLinearVelocity(ToFloor(rb->velocity_));
        rb->velocitySet_ = false;
    }
}

void PhysicsScene::StepBox2D(float dt) {
    const float maxSub = settings_.maxSubStep > 0.0f ? settings_.maxSubStep : dt;
    // The small subtraction keeps rounding from adding a sub-step: 0.05 s at 1/60 s gives about 3,
    // and a quotient of 3.0000002 would otherwise round up to 4. A frame of 0.5 s asks for 30, is
    // capped at 8 by default and steps 0.0625 s each time.
    int count = std::max(1, static_cast<int>(std::ceil(dt / maxSub - 1e-4f)));
    count = std::min(count, std::max(1, settings_.maxSubSteps));
    const float h = dt / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        HoldFrozenAxes(false);
        b2_.Step(h, settings_.velocityIterations, settings_.positionIterations);
        HoldFrozenAxes(true);
    }
}

void PhysicsScene::HoldFrozenAxes(bool afterStep) {
    for (auto& b : bodies_) {
        if (!b->body || b->body->GetType() != b2_dynamicBody) continue;
        Rigidbody* rb = b->owner.Get();
        if (!rb) continue;
        const bool x = HasConstraints(rb->constraints, RigidbodyConstraints::FreezePositionX);
        const bool z = HasConstraints(rb->constraints, RigidbodyConstraints::FreezePositionZ);
        if (!x && !z) continue;
        b2Vec2 v = b->body->GetLinearVelocity();
        if (x) v.x = 0.0f;
        if (z) v.y = 0.0f;
        b->body->SetLinearVelocity(v);
        if (!afterStep) continue;
        b2Vec2 p = b->body->GetPosition();
        // The pose is not updated between sub-steps, so each returns to the same coordinate: a
        // body frozen in x at 4.0 and pushed to 4.02 goes back to 4.0 and keeps its movement in z.
        if (x) p.x = b->pose.position.x;
        if (z) p.y = b->pose.position.y;
        if (p != b->body->GetPosition()) b->body->SetTransform(p, b->body->GetAngle());
    }
}

void PhysicsScene::WriteBack() {
    for (auto& b : bodies_) {
        Rigidbody* rb = b->owner.Get();
        if (!rb || !b->body) continue;
        if (b->body->GetType() != b2_dynamicBody) {
            rb->velocity_ = Vector3(0.0f);
            continue;
        }
        const b2Vec2 v = b->body->GetLinearVelocity();
        rb->velocity_ = {v.x, 0.0f, v.y};
        const FloorPose now{b->body->GetPosition(), b->body->GetAngle()};
        // A body at rest leaves its transform untouched, so nothing below it counts as moved.
        if (now == b->pose) continue;
        Transform& t = rb->transform();
        const Vector3 p = t.position();
        // The height comes from the transform, since Box2D has none to give.
        t.SetPosition({now.position.x, p.y, now.position.y});
        // The turn is applied about the world's up axis on top of the present rotation, which
        // keeps any tilt. The difference is old minus new because Box2D's angle runs against yaw:
        // from 0 to −0.1 gives a yaw of +0.1.
        if (now.angle != b->pose.angle)
            t.SetRotation(glm::angleAxis(b->pose.angle - now.angle, Vector3(0.0f, 1.0f, 0.0f)) *
                          t.rotation());
        b->pose = b->seen.Of(t);  // as the transform reads back, so that only code moves count as teleports
    }
}

}  // namespace Engine
