// The render model of one world (a world local): the screen size, the cameras, renderers, lights
// and particle systems in creation order, and the visibility pass at the end of each frame. The
// front end reads these lists to draw; tests read them to check what would be seen.
#pragma once

#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Ref.h"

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

    // Each renderer learns whether a camera sees it; the components of its object hear of changes.
    void OnVisibilityPass() override;

private:
    friend class Camera;
    friend class Light;
    friend class ParticleSystem;
    friend class Renderer;
    void Register(Camera& camera);
    void Register(Light& light);
    void Register(ParticleSystem& system);
    void Register(Renderer& renderer);
    void Tell(Renderer& renderer, bool visible);

    World* world_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace Engine
