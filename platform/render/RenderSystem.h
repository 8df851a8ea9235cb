// The render model of one world (a world local): the screen size, the cameras, renderers, lights
// and particle systems in creation order, and the visibility pass at the end of each frame. The
// front end reads these lists to draw; tests read them to check what would be seen. The pass looks
// only at the renderers something reads: those with a VisibilityListener on their object and those
// whose isVisible has been read; the others cost nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Ref.h"
#include "platform/render/Frustum.h"

namespace Engine {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class World;

class RenderSystem final : public FrameHook {
public:
    explicit RenderSystem(World& world) : world_(&world) {}

    // The size of the screen in pixels (at least 1 by 1); cameras without a texture draw to it.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Active and enabled ones only. Cameras in drawing order: by depth, then creation.
    std::vector<Camera*> cameras();
    std::vector<Renderer*> renderers();
    std::vector<Light*> lights();
    std::vector<ParticleSystem*> particleSystems();
    // The first active, enabled camera tagged "MainCamera", or null.
    Camera* mainCamera();

    // Each watched renderer learns whether a camera sees it; the listeners on its object hear of changes.
    void OnVisibilityPass() override;

private:
    struct View {
        std::uint32_t mask;
        Frustum frustum;
    };
    friend class Camera;
    friend class Light;
    friend class ParticleSystem;
    friend class Renderer;
    void Register(Camera& camera);
    void Register(Light& light);
    void Register(ParticleSystem& system);
    void Register(Renderer& renderer);
    // A renderer read for the first time: its visibility is worked out now and kept from then on.
    void Watch(Renderer& renderer);
    void GatherViews();
    bool Seen(Renderer& renderer) const;
    void GatherWatched();
    void Tell(Renderer& renderer, bool visible);

    World* world_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<View> views_;              // of the live cameras, as of the last gathering
    std::vector<Ref<Renderer>> watched_;   // in creation order
    std::uint64_t watchedEpoch_ = 0;       // the world's components epoch watched_ was gathered at
    bool watchedStale_ = true;             // a renderer was read for the first time since
};

}  // namespace Engine
