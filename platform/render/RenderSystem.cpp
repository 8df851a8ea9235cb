/*
 * Holds one world's cameras, renderers, lights and particle systems as handles, and works out
 * which renderers are seen. Components enter through Register, and the list getters drop dead
 * handles before returning the live ones. The visibility pass gathers the cameras' views,
 * refreshes the watched list if needed, then tests each watched renderer and tells its listeners
 * of a change. Watch runs the same test at once for a single renderer, outside the pass.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/VisibilityListener.h"

namespace Engine {

namespace {
// A component whose destruction has been requested no longer counts, even while its handle still
// resolves.
bool Live(const Component& c) { return !c.destroyRequested() && c.isActiveAndEnabled(); }

// Drops handles of destroyed components and returns the live ones, in creation order.
template <class T>
std::vector<T*> Collect(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    std::vector<T*> out;
    for (const Ref<T>& r : list)
        if (Live(*r)) out.push_back(r.Get());
    return out;
}
}  // namespace

void RenderSystem::Register(Camera& camera) { cameras_.emplace_back(camera); }
void RenderSystem::Register(Light& light) { lights_.emplace_back(light); }
void RenderSystem::Register(ParticleSystem& system) { particles_.emplace_back(system); }
void RenderSystem::Register(Renderer& renderer) { renderers_.emplace_back(renderer); }

void RenderSystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

std::vector<Camera*> RenderSystem::cameras() {
    auto out = Collect(cameras_);
    // Stability keeps creation order among equal depths: cameras made with depths 0, -1 and 0 come
    // out as second, first, third.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

std::vector<Renderer*> RenderSystem::renderers() { return Collect(renderers_); }
std::vector<Light*> RenderSystem::lights() { return Collect(lights_); }
std::vector<ParticleSystem*> RenderSystem::particleSystems() { return Collect(particles_); }

Camera* RenderSystem::mainCamera() {
    // Walks creation order rather than cameras(), so depth has no say in which tagged camera is
    // chosen.
    for (Camera* c : Collect(cameras_))
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

void RenderSystem::OnVisibilityPass() {
    GatherViews();
    // Listeners and first reads change rarely, so the list is rebuilt only when the components
    // epoch has moved or Watch has marked it stale.
    if (watchedStale_ || watchedEpoch_ != world_->componentsEpoch()) GatherWatched();
    // Callbacks may add renderers (seen from the next pass) or destroy them (their handles go null).
    const std::size_t count = watched_.size();
    // A Watch call from a callback only sets the stale flag, so watched_ keeps its size and order
    // during this loop.
    for (std::size_t i = 0; i < count; ++i) {
        Renderer* r = watched_[i].Get();
        if (!r) continue;
        const bool visible = Seen(*r);
        if (visible != r->isVisible_) Tell(*r, visible);
    }
}

void RenderSystem::Watch(Renderer& renderer) {
    GatherViews();
    // Stored without calling Tell; the next pass compares against this value and reports only a
    // later change.
    renderer.isVisible_ = Seen(renderer);
    watchedStale_ = true;
}

void RenderSystem::GatherViews() {
    views_.clear();
    // One walk gathers the live cameras' views and notes a destroyed camera; the list is cleaned only then.
    bool gone = false;
    for (const Ref<Camera>& ref : cameras_) {
        Camera* c = ref.Get();
        gone = gone || !c;
        // The frustum is held by value, so a view stays usable even if a callback destroys its
        // camera during the pass.
        if (c && Live(*c)) views_.push_back({c->cullingMask(), c->frustum()});
    }
    if (gone) std::erase_if(cameras_, [](const Ref<Camera>& r) { return !r; });
}

bool RenderSystem::Seen(Renderer& renderer) const {
    if (!Live(renderer) || views_.empty()) return false;
    // Layer 3 gives 8, the bit that a camera's mask must contain.
    const std::uint32_t bit = 1u << renderer.gameObject().layer();
    const Bounds& box = renderer.bounds();
    for (const View& v : views_)
        if ((v.mask & bit) && v.frustum.Intersects(box)) return true;
    return false;
}

void RenderSystem::GatherWatched() {
    watchedEpoch_ = world_->componentsEpoch();
    watchedStale_ = false;
    // Must come before the loop below, which dereferences each handle unchecked.
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    watched_.clear();
    for (const Ref<Renderer>& ref : renderers_) {
        Renderer& r = *ref.Get();
        bool listened = false;
        for (const auto& c : r.gameObject().components())
            if (!c->destroyRequested() && GameObject::As<VisibilityListener>(*c)) listened = true;
        r.watched_ = r.read_ || listened;
        if (r.watched_) watched_.push_back(ref);
    }
}

void RenderSystem::Tell(Renderer& renderer, bool visible) {
    // Set before the callbacks run, so the renderer already holds its new state when they are
    // called.
    renderer.isVisible_ = visible;
    // A callback may destroy at once the renderer, its object or another component: the list is
    // held by handles, and the news stops with the renderer.
    std::vector<Ref<Component>> targets;
    for (Component* c : renderer.gameObject().GetComponents<Component>())
        if (GameObject::As<VisibilityListener>(*c)) targets.emplace_back(*c);
    const Ref<Renderer> self(renderer);
    for (const Ref<Component>& target : targets) {
        if (!self) return;
        // A target destroyed by an earlier callback gives null here, and the cast of null is null,
        // so it is skipped.
        auto* listener = dynamic_cast<VisibilityListener*>(target.Get());
        if (!listener) continue;
        world_->Dispatch(visible ? "OnBecameVisible" : "OnBecameInvisible", [&] {
            if (visible)
                listener->OnBecameVisible();
            else
                listener->OnBecameInvisible();
        });
    }
}

}  // namespace Engine
