/*
 * Ties a component to its owner's world and forwards its timers and coroutines to that world's
 * scheduler and routines, passing itself as the owner so they can be cancelled together.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace Engine {

Component::Component(GameObject& owner) : Object(owner.world()), owner_(&owner) {}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again reports nothing to the world.
    if (enabled == enabled_) return;
    // The flag changes before the report, so code run by the report already reads the new value.
    enabled_ = enabled;
    if (enabled)
        world().ReportEnabled(*this);
    else
        world().ReportDisabled(*this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> action) {
    // The scheduler takes a due time, not a delay: at time 10 a delay of 2 gives 12. The 0 is the
    // interval, which InvokeRepeating fills in.
    world().scheduler().Schedule(*this, std::move(name), world().time().time + delay, 0.0f, std::move(action));
}

void Component::InvokeRepeating(std::string name, float delay, float interval, std::function<void()> action) {
    world().scheduler().Schedule(*this, std::move(name), world().time().time + delay, interval,
                                 std::move(action));
}

void Component::CancelInvoke(std::string_view name) { world().scheduler().Cancel(*this, name); }
void Component::CancelInvoke() { world().scheduler().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return world().scheduler().IsScheduled(*this, name); }

RoutineId Component::StartCoroutine(Routine routine) {
    // The scope lasts until Start has returned.
    World::Scope scope(world());
    return world().routines().Start(*this, std::move(routine), world().time().time, world().time().frameCount);
}

// Only the id is passed, so the routine is not matched against this component.
void Component::StopCoroutine(RoutineId id) { world().routines().Stop(id); }
void Component::StopAllCoroutines() { world().routines().StopAll(*this); }

}  // namespace Engine
