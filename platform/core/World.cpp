/*
 * Owns the game objects of one world and drives them frame by frame. Step advances the clock, runs
 * hooks, updates, delayed calls, routines and late updates in a fixed order, and only then carries
 * out queued destroys and a pending scene load. Components enter the frame lists when attached and
 * are woken at once, or after the construction around them ends. Destroying leaves null holes in
 * the lists, so loops by index stay valid until Compact closes them.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Engine {

namespace {
// Each thread has its own current world, set and put back by Scope.
thread_local World* tCurrent = nullptr;
// Both generators come from one seed but use different streams, so cosmetic draws do not shift the
// sequence of the rules.
constexpr std::uint64_t kRulesStream = 1;
constexpr std::uint64_t kCosmeticStream = 2;

// Erases the emptied entries; a list left with less than a quarter of its room in use gives the rest
// back, as the frame lists keep only a few of the components a scene's build put in them. Below a
// quarter rather than a half, so that a count going up and down around the line does not make a new
// list on every pass.
template <class T>
void EraseEmpty(std::vector<T>& list) {
    std::erase(list, nullptr);
    if (list.size() < list.capacity() / 4) list.shrink_to_fit();
}
}  // namespace

const HandleTable& HandlesOf(const World& world) { return world.handles(); }

World::World(WorldDesc desc)
    : desc_(std::move(desc)),
      log_(desc_.name),
      rulesRandom_(Random::StreamSeed(desc_.seed, kRulesStream)),
      cosmeticRandom_(Random::StreamSeed(desc_.seed, kCosmeticStream)),
      resources_(log_),
      scheduler_(log_),
      routines_(log_) {}

World::~World() {
    // Destroy callbacks may ask for the current world, so this one is made current for the whole
    // teardown.
    Scope scope(*this);
    tearingDown_ = true;
    // Nothing steps any more: the frame lists go at once, so that a destroy has none of their
    // entries to look for (those of components made from here on it still clears).
    components_.clear();
    updateComponents_.clear();
    lateComponents_.clear();
    // By index: destroy callbacks may still create objects, which go the same way.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform().parent()) DestroyObjectNow(*objects_[i]);
    objects_.clear();
    // The hooks stay registered until the last object is gone.
    hooks_.clear();
    locals_.clear();
    while (!localOrder_.empty()) localOrder_.pop_back();
}

void World::SeedRandom(std::uint64_t seed) {
    rulesRandom_.Seed(Random::StreamSeed(seed, kRulesStream));
    cosmeticRandom_.Seed(Random::StreamSeed(seed, kCosmeticStream));
}

World* World::TryCurrent() { return tCurrent; }

// There is one record for each pair of type and includeInactive; the first request for a pair adds
// it.
World::Found& World::KeptFind(std::size_t type, bool includeInactive) const {
    for (Found& f : found_)
        if (f.type == type && f.includeInactive == includeInactive) return f;
    return found_.emplace_back(Found{.type = type, .includeInactive = includeInactive});
}

// A queued destroy of an object flags only the object, not its components, so both flags have to
// be asked.
bool World::IsGoing(const Component& component) {
    return component.destroyRequested() || component.gameObject().destroyRequested();
}

World& World::Current() {
    if (!tCurrent) {
        std::fputs("World::Current() called with no world current on this thread\n", stderr);
        std::abort();
    }
    return *tCurrent;
}

// Scopes nest: each remembers the world it replaced and puts it back, so they must end in reverse
// order.
World::Scope::Scope(World& world) : previous_(tCurrent) { tCurrent = &world; }
World::Scope::~Scope() { tCurrent = previous_; }

void World::Register(Object& object) { handles_.Add(object, object.slot_, object.generation_); }

// ---- frame ----

void World::Step(float dt) {
    Scope scope(*this);
    // While this is set, Destroy without a delay and LoadScene only queue their work, so the
    // passes do not lose objects through them.
    stepping_ = true;
    time_.unscaledDeltaTime = dt;
    // With dt 0.02 and timeScale 0.5, time grows by 0.01 and unscaledTime by 0.02. At timeScale 0
    // routines waiting for seconds stand still, while those waiting for the next frame go on.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;

    ForEachHook([](FrameHook& h) { h.OnNetworkReceive(); });
    ForEachHook([&](FrameHook& h) { h.OnPhysicsStep(time_.deltaTime); });
    RunUpdates();
    scheduler_.RunDue(time_.time, time_.frameCount);
    routines_.RunDue(time_.time, time_.frameCount);
    RunTimedDestroys();
    ForEachHook([&](FrameHook& h) { h.OnTweenStep(time_.deltaTime); });
    RunLateUpdates();
    ForEachHook([](FrameHook& h) { h.OnNetworkSend(); });
    ForEachHook([](FrameHook& h) { h.OnVisibilityPass(); });
    routines_.RunEndOfFrame(time_.time, time_.frameCount);

    // Still inside stepping_, so that destroys asked for by callbacks join the list being flushed.
    FlushDestroys();
    stepping_ = false;
    ApplySceneLoad();
    // The holes are closed last, when no pass is walking the lists by index any more.
    Compact();
}

// The passes below run inside Step, which holds this world current: they call the components
// through SafeCall alone, without a Scope of their own for each call.
void World::RunUpdates() {
    // Components added during this pass start in the next frame.
    const std::size_t n = updateComponents_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updateComponents_[i];
        if (!c) continue;
        // Nothing more to do here each frame: started, or never to be, with nothing in the late pass.
        if (!c->hasUpdate_ && (c->started_ || (!c->hasStart_ && !c->hasLateUpdate_))) {
            // A component with only LateUpdate stays listed until it has started, because the late
            // pass skips those that have not.
            updateComponents_[i] = nullptr;
            c->inUpdateList_ = false;
            compactDue_ = true;
            continue;
        }
        // The flags first: they sit in the component, the active state behind its object.
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
        if (!c->started_) {
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            SafeCall(log_, "Start", [c] { c->Start(); });
            // Start may have destroyed the component at once, which empties its place; that is
            // checked before c is touched again. It may also have switched itself off.
            if (!updateComponents_[i] || !c->isActiveAndEnabled()) continue;
            if (!c->hasStart_) LearnClass(*c);
        }
        if (!c->hasUpdate_) continue;
        SafeCall(log_, "Update", [c] { c->Update(); });
        // Still listed means still alive; the empty Update ran when the flag is down.
        if (updateComponents_[i] == c && !c->hasUpdate_) LearnClass(*c);
    }
}

void World::RunLateUpdates() {
    // The bound is fixed before the loop, so a component added by a LateUpdate is not visited in
    // this pass.
    const std::size_t n = lateComponents_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateComponents_[i];
        if (!c) continue;
        if (!c->hasLateUpdate_) {
            lateComponents_[i] = nullptr;
            c->inLateList_ = false;
            compactDue_ = true;
            continue;
        }
        // A component attached after this frame's update pass has not started yet and gets no
        // LateUpdate until it has.
        if (!c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        SafeCall(log_, "LateUpdate", [c] { c->LateUpdate(); });
        if (lateComponents_[i] == c && !c->hasLateUpdate_) LearnClass(*c);
    }
}

// Carries what one component revealed over to its whole class: a callback found empty is not
// called again for any listed component of that class. The marks are only ever set, never taken
// back.
void World::LearnClass(const Component& component) {
    const std::size_t type = component.classNumber_;
    // The table is indexed by class number and grows on demand: class 7 makes it 8 long.
    if (type >= classFrameWork_.size()) classFrameWork_.resize(type + 1);
    ClassFrameWork& work = classFrameWork_[type];
    const ClassFrameWork was = work;
    work.noStart = work.noStart || !component.hasStart_;
    work.noUpdate = work.noUpdate || !component.hasUpdate_;
    work.noLateUpdate = work.noLateUpdate || !component.hasLateUpdate_;
    // The lists are scanned only when something new was learned, not after each call.
    if (work.noStart == was.noStart && work.noUpdate == was.noUpdate && work.noLateUpdate == was.noLateUpdate)
        return;
    for (Component* c : updateComponents_)
        if (c && c->classNumber_ == type) Apply(work, *c);
    for (Component* c : lateComponents_)
        if (c && c->classNumber_ == type) Apply(work, *c);
}

void World::Apply(const ClassFrameWork& work, Component& component) {
    if (work.noStart) component.hasStart_ = false;
    if (work.noUpdate) component.hasUpdate_ = false;
    if (work.noLateUpdate) component.hasLateUpdate_ = false;
}

void World::RunTimedDestroys() {
    // Due targets are gathered first and destroyed after the sweep, so timedDestroys_ is not
    // touched while it is being filtered. Entries whose target is already gone are dropped.
    std::vector<Ref<Object>> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
        if (!t.target) return true;
        if (t.at > time_.time) return false;
        due.push_back(t.target);
        return true;
    });
    // With no delay left, these join pendingDestroy_ and go at the end of this same step.
    for (const auto& ref : due)
        if (Object* o = ref.Get()) RequestDestroy(*o, 0.0f);
}

// ---- objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    AddObject(std::move(owned));
    // The local values are kept, so the new object sits at the parent's origin.
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

void World::AddObject(std::unique_ptr<GameObject> object) {
    // The index lets a destroy find the object's place in objects_ without a search; Compact
    // renumbers it.
    object->worldIndex_ = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(std::move(object));
}

GameObject* World::Instantiate(std::string_view templatePath, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // A path that gives no template returns null and creates nothing.
    auto tpl = resources_.Load<Template>(templatePath);
    if (!tpl) return nullptr;
    return &Instantiate(*tpl, position, rotation, parent);
}

GameObject& World::Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    Scope scope(*this);
    // Ends the construction even when the build throws, so later components still wake.
    struct Construction {
        World& world;
        explicit Construction(World& w) : world(w) { world.BeginConstruction(); }
        ~Construction() { world.EndConstruction(); }
    } construction(*this);
    GameObject& root = tpl.build(*this);
    if (parent) root.transform().SetParent(parent, false);
    // Set after the parent, so position and rotation are world values even under a parent. The
    // components wake only when construction ends on return, and so find the parent and pose in
    // place.
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

void World::EndConstruction() {
    // Constructions nest, and only the outermost one wakes the components.
    if (--constructing_ > 0) return;
    // Taken out of the member first, as an Awake may start another construction that fills
    // pendingWake_ again.
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    for (const auto& ref : pending)
        if (Component* c = ref.Get()) Wake(*c);
}

void World::OnComponentAttached(Component& component) {
    ++componentsEpoch_;
    components_.push_back(&component);
    // Applied before the lists are chosen, so a class known to have no LateUpdate stays out of the
    // late list.
    if (component.classNumber_ < classFrameWork_.size()) Apply(classFrameWork_[component.classNumber_], component);
    // Listed even without an Update, because Start is called from the update pass.
    updateComponents_.push_back(&component);
    component.inUpdateList_ = true;
    if (component.hasLateUpdate_) {
        lateComponents_.push_back(&component);
        component.inLateList_ = true;
    }
    if (constructing_ > 0)
        pendingWake_.emplace_back(component);
    else
        Wake(component);
}

// Runs Awake at most once. A component on an inactive object is left alone and woken by
// RefreshActive when the object becomes active. A disabled component on an active object gets
// Awake but no OnEnable.
void World::Wake(Component& c) {
    if (c.awoken_ || c.destroyRequested() || !c.gameObject().activeInHierarchy()) return;
    c.awoken_ = true;
    Dispatch("Awake", [&c] { c.Awake(); });
    // Awake may have destroyed the component, so its handle is looked up before it is used again.
    if (handles_.Lookup(c.slot(), c.generation()) == &c) ReportEnabled(c);
}

// enableReported_ pairs the two callbacks: OnEnable is not repeated without an OnDisable between,
// and OnDisable comes only after an OnEnable.
void World::ReportEnabled(Component& c) {
    if (!c.awoken_ || c.enableReported_ || !c.isActiveAndEnabled()) return;
    c.enableReported_ = true;
    Dispatch("OnEnable", [&c] { c.OnEnable(); });
}

void World::ReportDisabled(Component& c) {
    if (!c.enableReported_) return;
    c.enableReported_ = false;
    Dispatch("OnDisable", [&c] { c.OnDisable(); });
}

void World::RefreshActive(GameObject& object) {
    const bool active = object.activeInHierarchy();
    // Comparing with the remembered state means a repeated call reports nothing twice.
    if (active != object.wasActiveInHierarchy_) {
        object.wasActiveInHierarchy_ = active;
        ++componentsEpoch_;
        // Index loop: callbacks may add components to this object.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (active) {
                // During construction, components not yet awake are left to EndConstruction.
                if (constructing_ == 0 && !c.awoken_)
                    Wake(c);
                else
                    ReportEnabled(c);
            } else {
                ReportDisabled(c);
                // Going inactive ends the routines for good, but delayed operations stay
                // scheduled.
                routines_.StopAll(c);
            }
        }
    }
    // A copy, as callbacks may change the list of children during the walk.
    const auto children = object.transform().children();
    for (Transform* child : children) RefreshActive(child->gameObject());
}

void World::Destroy(GameObject& object, float delay) { RequestDestroy(object, delay); }
void World::Destroy(Component& component, float delay) { RequestDestroy(component, delay); }
void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }
void World::DestroyImmediate(Component& component) { DestroyNow(component); }

// A delay counts in scaled time: 2 seconds asked for at time 3.0 falls due at 5.0. Without a delay
// the object goes at once outside a step, or is queued once within it, however often it is asked
// for.
void World::RequestDestroy(Object& object, float delay) {
    if (delay > 0.0f) {
        timedDestroys_.push_back({Ref<Object>(object), time_.time + delay});
        return;
    }
    if (!stepping_) return DestroyNow(object);
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    ++destroyRequests_;
    pendingDestroy_.emplace_back(object);
}

void World::DestroyNow(Object& object) {
    Scope scope(*this);
    if (auto* go = dynamic_cast<GameObject*>(&object))
        DestroyObjectNow(*go);
    else
        DestroyComponentNow(static_cast<Component&>(object));
}

void World::FlushDestroys() {
    // Destroy callbacks may destroy more; those go in the same flush.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (Object* o = pendingDestroy_[i].Get()) DestroyNow(*o);
    pendingDestroy_.clear();
}

void World::DestroyObjectNow(GameObject& object) {
    // An object already destroyed no longer matches its handle, so a second call does nothing.
    if (handles_.Lookup(object.slot(), object.generation()) != &object) return;
    const Ref<GameObject> self(object);
    object.destroyRequested_ = true;
    // All components are flagged and disabled before the first OnDestroy, so each OnDestroy runs
    // with its siblings already disabled.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.destroyRequested_ = true;
        ReportDisabled(c);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        routines_.StopAll(c);
        scheduler_.CancelAll(c);
        // A component that never woke gets no OnDestroy.
        if (c.awoken_) Dispatch("OnDestroy", [&c] { c.OnDestroy(); });
    }
    // The last child is fetched afresh each turn, since destroying it removes it from the list and
    // its callbacks may change the rest.
    while (self && !object.transform().children().empty())
        DestroyObjectNow(object.transform().children().back()->gameObject());
    if (!self) return;
    if (Transform* parent = object.transform().parent()) parent->DetachChild(object.transform());
    object.transform().parent_ = nullptr;
    ++componentsEpoch_;
    // Handles and list entries go before the object is released, so that no reference or frame
    // list still leads to its components.
    for (auto& c : object.components_) {
        Free(*c);
        Unlist(*c);
    }
    Free(object);
    compactDue_ = true;
    // Only the place is emptied; the other objects keep their worldIndex_ until Compact.
    objects_[object.worldIndex_].reset();
}

void World::DestroyComponentNow(Component& c) {
    if (handles_.Lookup(c.slot(), c.generation()) != &c) return;
    c.destroyRequested_ = true;
    ReportDisabled(c);
    routines_.StopAll(c);
    scheduler_.CancelAll(c);
    if (c.awoken_) Dispatch("OnDestroy", [&c] { c.OnDestroy(); });
    // OnDestroy may itself have destroyed this component or its object; then nothing is left to
    // do.
    if (handles_.Lookup(c.slot(), c.generation()) != &c) return;
    ++componentsEpoch_;
    Free(c);
    Unlist(c);
    // The object's own entry is erased last, because the steps above still need the component.
    auto& list = c.gameObject().components_;
    list.erase(std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; }));
}

void World::Free(Object& object) { handles_.Remove(object.slot()); }

// Writes null instead of erasing, so a pass walking these lists keeps its place. The two flags
// spare a search of lists the component is not in.
void World::Unlist(Component& c) {
    compactDue_ = true;
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    if (c.inUpdateList_)
        std::replace(updateComponents_.begin(), updateComponents_.end(), &c, static_cast<Component*>(nullptr));
    if (c.inLateList_)
        std::replace(lateComponents_.begin(), lateComponents_.end(), &c, static_cast<Component*>(nullptr));
}

// The mark goes on the root, the only level ApplySceneLoad looks at, so the whole tree stays.
void World::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().persistent_ = true; }

// Searches in list order and returns the first match, passing over inactive objects and those
// about to be destroyed.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyRequested() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->destroyRequested() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroyRequested() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void World::Compact() {
    if (!compactDue_) return;
    compactDue_ = false;
    EraseEmpty(components_);
    EraseEmpty(updateComponents_);
    EraseEmpty(lateComponents_);
    EraseEmpty(objects_);
    // Closing a hole shifts what follows: with place 1 of 0, 1, 2 empty, the last object becomes
    // number 1.
    for (std::uint32_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
}

// ---- scenes ----

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
    // Registering a name again replaces its earlier build.
    scenes_[std::move(name)] = std::move(build);
}

bool World::LoadScene(std::string_view name) {
    if (scenes_.find(name) == scenes_.end()) {
        log_.Error("no scene named '" + std::string(name) + "'");
        return false;
    }
    // Within a step the load waits for the end, and a later call in the same step replaces this
    // name.
    pendingScene_ = std::string(name);
    if (!stepping_) ApplySceneLoad();
    return true;
}

void World::ApplySceneLoad() {
    if (pendingScene_.empty()) return;
    Scope scope(*this);
    const std::string name = std::exchange(pendingScene_, {});
    // References rather than pointers, because destroying one root may run callbacks that destroy
    // another.
    std::vector<Ref<GameObject>> doomed;
    for (const auto& o : objects_)
        if (o && !o->transform().parent() && !o->persistent()) doomed.emplace_back(*o);
    for (const auto& ref : doomed)
        if (GameObject* o = ref.Get()) DestroyObjectNow(*o);
    Compact();
    activeScene_ = name;
    // A copy, so that a build which registers its own name again does not replace the function
    // while it runs.
    const auto build = scenes_.find(name)->second;
    // Components wake only after the whole build, and SafeCall makes sure EndConstruction is
    // reached even when the build throws.
    BeginConstruction();
    SafeCall(log_, "scene '" + name + "'", [&] { build(*this); });
    EndConstruction();
}

void World::SetPaused(bool paused) {
    if (app_.isPaused == paused) return;
    // Set before the callbacks, so they already see the new state.
    app_.isPaused = paused;
    // Components attached by a callback lie beyond this bound and are not told.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->awoken_)
            Dispatch("OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

}  // namespace Engine
