// One client's universe: its scenes and objects, clock, random streams, delayed operations,
// routines, resources, log, application information and every single-instance object of the game
// (world locals). Many worlds live in one process; the world being stepped is current on its thread.
//
// One frame, World::Step(dt):
//   1 time advances            2 network receive (hooks)     3 physics step and triggers (hooks)
//   4 Start/Update             5 delayed operations, routines, timed destroys
//   6 tweens (hooks)           7 LateUpdate                  8 serialization and flush (hooks)
//   9 visibility pass (hooks)  10 end-of-frame routines
//   then pending destroys take effect, then a requested scene change.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/EngineLog.h"
#include "platform/core/FrameHook.h"
#include "platform/core/GameObject.h"
#include "platform/core/HandleTable.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SafeCall.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/TypeNumber.h"

namespace Engine {

struct WorldDesc {
    std::string name = "world";  // prefix of the world's log lines
    std::uint64_t seed = 1;      // seed of the world's random streams
};

class World {
public:
    explicit World(WorldDesc desc = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose code runs on this thread (set by Step, by callbacks and by Scope).
    static World* TryCurrent();
    static World& Current();
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    void Step(float dt);
    bool stepping() const { return stepping_; }
    // True while the world is being destroyed: systems may skip reports nobody can act on.
    bool tearingDown() const { return tearingDown_; }
    const std::string& name() const { return desc_.name; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Two random streams from the world's seed. The rules stream decides the match (division,
    // spots, props); the cosmetic one serves what is only seen or heard (footsteps, volumes,
    // models, flicker), so drawing more of one never moves the other.
    Random& rulesRandom() { return rulesRandom_; }
    Random& cosmeticRandom() { return cosmeticRandom_; }
    // Both streams start again from `seed`, as a new world with that seed would.
    void SeedRandom(std::uint64_t seed);
    EngineLog& log() { return log_; }
    Resources& resources() { return resources_; }
    Application& app() { return app_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }

    // Objects. New objects belong to the active scene.
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Builds a registered template at a place; null (and a log line) for an unknown path.
    GameObject* Instantiate(std::string_view templatePath, const Vector3& position = Vector3(0.0f),
                            const Quaternion& rotation = kIdentityRotation, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& tpl, const Vector3& position = Vector3(0.0f),
                            const Quaternion& rotation = kIdentityRotation, Transform* parent = nullptr);
    // Components added inside a construction scope wake (Awake, OnEnable) when the outermost scope
    // ends, so that a template's components see each other in Awake.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction();

    // Takes effect at the end of the frame (at once when called outside a frame); with a delay,
    // after that many seconds of game time.
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // The root of the object survives scene changes.
    void DontDestroyOnLoad(GameObject& object);

    // Active objects only, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // The first component of type T in creation order. What it finds is kept until the world's
    // components change or the found one is to be destroyed, so asking every frame costs a look-up.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        Found& found = KeptFind(TypeNumber::Of<T>(), includeInactive);
        if (found.epoch == componentsEpoch_ && !(found.component && IsGoing(*found.component)))
            return static_cast<T*>(found.object);
        found.epoch = componentsEpoch_;
        found.component = nullptr;
        found.object = nullptr;
        for (const auto& o : objects_)
            if (o && !o->destroyRequested() && (includeInactive || o->activeInHierarchy()))
                for (const auto& c : o->components())
                    if (T* t = GameObject::As<T>(*c); t && !c->destroyRequested()) {
                        found.component = c.get();
                        found.object = t;
                        return t;
                    }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o && !o->destroyRequested() && (includeInactive || o->activeInHierarchy()))
                for (T* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    std::size_t objectCount() const { return handles_.liveCount(); }
    // Changes whenever a component is attached or destroyed or an object is switched on or off, so
    // that systems keep what they gathered from the objects until it changes.
    std::uint64_t componentsEpoch() const { return componentsEpoch_; }
    // Change with every object's change of layer and every destroy asked for, for systems that keep
    // what they worked out from the layers or from the components that are still there.
    std::uint64_t layersEpoch() const { return layersEpoch_; }
    std::uint64_t destroyRequests() const { return destroyRequests_; }

    // Scenes: a builder per name. LoadScene destroys every object that does not survive scene
    // changes and runs the builder, at the end of the frame (at once outside a frame). An unknown
    // name is refused with a log line.
    void RegisterScene(std::string name, std::function<void(World&)> build);
    bool LoadScene(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }

    // The application was sent to the background (true) or came back (false).
    void SetPaused(bool paused);

    // The world's single-instance objects by type, created on first use (with World& when T takes
    // it) and destroyed with the world, after its objects, in reverse order of creation. A local
    // that derives from FrameHook joins the frame at its hook points.
    template <class T>
    T& Local() {
        if (T* existing = FindLocal<T>()) return *existing;
        return AddLocal<T>();
    }
    template <class T>
    T* FindLocal() const {
        const std::size_t id = TypeNumber::Of<T>();
        LocalBase* local = id < locals_.size() ? locals_[id] : nullptr;
        return local ? &static_cast<LocalHolder<T>*>(local)->value : nullptr;
    }

    // Runs engine-dispatched game code with this world current; exceptions are logged.
    template <class F>
    void Dispatch(std::string_view what, F&& f) {
        Scope scope(*this);
        SafeCall(log_, what, std::forward<F>(f));
    }

    const HandleTable& handles() const { return handles_; }

private:
    // Out of line, so that a look-up of a local that exists stays small enough to be inlined.
    template <class T>
    [[gnu::noinline]] T& AddLocal() {
        auto holder = std::make_unique<LocalHolder<T>>(*this);
        T& value = holder->value;
        const std::size_t id = TypeNumber::Of<T>();
        if (id >= locals_.size()) locals_.resize(id + 1, nullptr);
        locals_[id] = holder.get();
        localOrder_.push_back(std::move(holder));
        if constexpr (std::is_base_of_v<FrameHook, T>) hooks_.push_back(&value);
        return value;
    }

    friend class Object;
    friend class GameObject;
    friend class Component;

    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T>
    struct LocalHolder final : LocalBase {
        explicit LocalHolder(World& w)
            requires std::is_constructible_v<T, World&>
            : value(w) {}
        explicit LocalHolder(World&)
            requires(!std::is_constructible_v<T, World&>)
            : value() {}
        T value;
    };
    // What FindObjectOfType found for one type, as of a components epoch (component null: nothing).
    struct Found {
        std::size_t type = 0;
        bool includeInactive = false;
        std::uint64_t epoch = ~std::uint64_t{0};
        const Component* component = nullptr;
        void* object = nullptr;  // the component as the type asked for
    };
    // The entry of one type and mode, made on first use; a world asks for a handful of types.
    Found& KeptFind(std::size_t type, bool includeInactive) const;
    // The component or its object is to be destroyed at the end of the frame.
    static bool IsGoing(const Component& component);
    struct TimedDestroy {
        Ref<Object> target;
        float at;
    };

    void Register(Object& object);
    void AddObject(std::unique_ptr<GameObject> object);
    void OnComponentAttached(Component& component);
    void Wake(Component& component);
    void RefreshActive(GameObject& object);
    void ReportEnabled(Component& component);
    void ReportDisabled(Component& component);
    void RunUpdates();
    void RunLateUpdates();
    void RunTimedDestroys();
    void RequestDestroy(Object& object, float delay);
    void DestroyNow(Object& object);
    void FlushDestroys();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Free(Object& object);
    // Takes a freed component out of the world's lists.
    void Unlist(Component& component);
    void ApplySceneLoad();
    void Compact();
    template <class F>
    void ForEachHook(F&& f) {
        for (std::size_t i = 0; i < hooks_.size(); ++i) f(*hooks_[i]);
    }

    WorldDesc desc_;
    EngineLog log_;
    Time time_;
    Random rulesRandom_;
    Random cosmeticRandom_;
    Application app_;
    HandleTable handles_;
    Resources resources_;
    Scheduler scheduler_;
    RoutineRunner routines_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after a destroy
    std::vector<Component*> components_;                // creation order; null after a destroy
    // The components that still have frame work, in creation order: those not started yet or with an
    // Update, and those with a LateUpdate (or not known to have none).
    std::vector<Component*> updateComponents_;
    std::vector<Component*> lateComponents_;
    // The component classes known to have no Start / Update / LateUpdate of their own. Their
    // components leave the frame lists once nothing is left to call (one never started too, when its
    // class has none of the three), and later ones skip them from the start.
    struct ClassFrameWork {
        bool noStart = false;
        bool noUpdate = false;
        bool noLateUpdate = false;
    };
    std::vector<ClassFrameWork> classFrameWork_;  // by the class's TypeNumber
    // Notes what the component's flags say of its class and tells the listed components of that class.
    void LearnClass(const Component& component);
    static void Apply(const ClassFrameWork& work, Component& component);
    std::vector<Ref<Component>> pendingWake_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<TimedDestroy> timedDestroys_;
    int constructing_ = 0;
    std::uint64_t componentsEpoch_ = 0;
    std::uint64_t layersEpoch_ = 0;
    std::uint64_t destroyRequests_ = 0;
    bool compactDue_ = false;  // a list above holds a null to erase
    bool stepping_ = false;
    bool tearingDown_ = false;

    std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<LocalBase*> locals_;  // by TypeNumber; null where the world has none of that type
    std::vector<std::unique_ptr<LocalBase>> localOrder_;
    std::vector<FrameHook*> hooks_;
    mutable std::vector<Found> found_;
};

}  // namespace Engine
