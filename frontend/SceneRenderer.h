// Draws a world's render model in 3D: every camera that draws to the screen, in depth order, sees
// the active renderers on its layers, lit by the world's lights and looked at through its screen
// filters. Renderers that have not moved or changed colour for a while (walls, floors, furniture)
// are merged into one buffer per material, layer and square of the floor (kCell metres), uploaded
// once and drawn in one call; the ones that move (characters, doors in motion) and the
// see-through ones are drawn one by one. Draws outside the camera's frustum are left out, the
// merged ones go nearest first, and each is lit only by the lights that reach its box, which keeps
// the software renderer's per-pixel work small. A camera with screen filters draws into a canvas
// (an off-screen target of its picture's size) that its filters then take in turn, the last into
// the camera's output; a camera without one draws straight there. A camera with a target texture (a surveillance
// camera, active only while watched) draws into a frame buffer of its own, and that picture takes the
// screen in place of the screen's cameras. A screen of the scene (CameraScreen: a console's monitor)
// in view shows its camera's picture, drawn small and a few times a second. Particle systems go
// last, over everything (ParticlePainter).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frontend/FilterPass.h"
#include "frontend/GpuMesh.h"
#include "frontend/ParticlePainter.h"
#include "frontend/PictureShader.h"
#include "frontend/RenderTarget.h"
#include "frontend/SceneShader.h"
#include "platform/render/Mesh.h"

namespace Engine {
class Camera;
class CameraScreen;
class Material;
class RenderTexture;
class Renderer;
class Transform;
class World;
}  // namespace Engine

namespace Frontend {

// Object space to world: the transform's position, rotation and scale up the hierarchy.
glm::mat4 WorldMatrix(const Engine::Transform& transform);
// World to the camera's eye in OpenGL's convention (looking down -z), and the projection.
glm::mat4 ViewProjection(const Engine::Camera& camera, float aspect);

struct SceneStats {
    int drawCalls = 0;
    int batches = 0;       // merged buffers drawn
    int singles = 0;       // renderers drawn one by one
    int vertices = 0;      // vertices lit, in all the draws
    int lightsPerDraw = 0; // the most lights one draw was lit by
    int batchUploads = 0;  // times the merged buffers were rebuilt, since the start
    int screensShown = 0;  // screens of the scene showing their camera's picture
    int screensDrawn = 0;  // of them, the ones whose picture was drawn again this frame
    int filterPasses = 0;  // screen filters applied to a whole picture
};

class SceneRenderer {
public:
    // Frames a renderer stays unchanged before it joins the merged buffers.
    static constexpr int kStillFrames = 30;
    static constexpr float kCell = 12.0f;
    // A screen's picture is this many pixels high (as wide as its camera's proportions make it),
    // drawn again after kScreenRefresh seconds of the world's time while the screen is in view
    // and within kScreenReach metres; farther or unseen screens keep their plain colour.
    static constexpr int kScreenHeight = 96;
    static constexpr float kScreenRefresh = 0.2f;
    static constexpr float kScreenReach = 20.0f;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound frame buffer of that many pixels.
    void Draw(Engine::World& world, int width, int height);
    const SceneStats& stats() const { return stats_; }

private:
    struct Item {
        Engine::Renderer* renderer;
        glm::mat4 model;
        Engine::Color color;
        int layer;
        bool batched;
        Engine::Bounds bounds;  // in the world
    };
    struct Tracked {
        glm::mat4 model{1.0f};
        const Engine::Material* material = nullptr;
        std::uint64_t version = 0;
        Engine::Mesh mesh;
        int layer = 0;
        int stillFrames = 0;
        bool batched = false;
        std::uint64_t seenAt = 0;  // the last frame it was drawn at
    };
    struct Batch {
        int layer;
        Engine::Color color;
        Engine::Bounds bounds;
        std::unique_ptr<GpuMesh> mesh;
    };
    using MeshKey = std::tuple<int, float, float, float, float, float, float>;
    struct ScreenPicture {
        std::unique_ptr<RenderTarget> target;
        float drawnAt = 0.0f;  // the world's unscaled time
    };
    // Where a filtered camera's picture is drawn before its filters: the models' picture, and a
    // second one for a filter that is not the last.
    struct Canvas {
        std::array<std::unique_ptr<RenderTarget>, 2> pictures;
        std::uint64_t usedAt = 0;  // the last frame it was drawn into at
        const RenderTarget& Picture(std::size_t which, int width, int height);
    };
    struct ShownScreen {
        glm::mat4 face;  // the picture's square -1..1 on the screen's face
        const RenderTarget* picture;
    };

    // The renderers of the frame into items_.
    void Gather(Engine::World& world);
    void RebuildBatches(const std::vector<Item>& items);
    // The camera's picture, through its filters, into `into` (the screen's frame buffer when null)
    // of width x height, with the screens' pictures, if any, on their faces. The first camera of
    // an output clears it; a later one draws over.
    void DrawCamera(Engine::World& world, const Engine::Camera& camera, const std::vector<Item>& items,
                    const RenderTarget* into, int width, int height, bool first,
                    const std::vector<ShownScreen>& screens = {});
    // The picture through the look into the bound frame buffer of its size (see FilterPass::Apply).
    void Filter(const RenderTarget& picture, const Engine::ScreenLook& look, float time, bool keepGrey);
    // The models the camera sees into the bound frame buffer, fogged as `fog` says.
    void DrawModels(Engine::World& world, const Engine::Camera& camera, const std::vector<Item>& items,
                    int width, int height, bool first, const std::vector<ShownScreen>& screens,
                    const Engine::ScreenLook& fog);
    // The screens the viewer sees, their pictures drawn again where due.
    std::vector<ShownScreen> DrawScreens(Engine::World& world, const Engine::Camera& viewer,
                                         const std::vector<Item>& items);
    const GpuMesh& ShapeMesh(const Engine::Mesh& mesh);
    // Draws the cameras with a target texture (a surveillance camera being watched) into their
    // frame buffers; the first of them, or null.
    const RenderTarget* DrawTargets(Engine::World& world, const std::vector<Engine::Camera*>& cameras,
                                    const std::vector<Item>& items);
    // The watched picture on the screen at its own proportions, between black bars.
    static void ShowWatched(const RenderTarget& watched, int width, int height);
    // The frame buffer drawn for the texture last frame, or a new one of its size.
    std::unique_ptr<RenderTarget> TargetFor(const Engine::RenderTexture& texture);
    // One draw, lit by the lights that reach its box (in the world).
    void DrawMesh(const GpuMesh& mesh, const glm::mat4& model, const Engine::Color& color,
                  const Engine::Bounds& box);
    // The camera's lights that reach into the box, for one draw.
    void LightsFor(const Engine::Bounds& box);

    std::vector<SceneLight> lights_;  // the camera's, nearest first
    std::vector<SceneLight> reaching_;

    SceneShader shader_;
    PictureShader pictureShader_;
    FilterPass filterPass_;
    ParticlePainter particles_;
    std::vector<Item> items_;  // this frame's
    std::uint64_t frame_ = 0;
    // Looked up by renderer, never walked in an order that shows.
    std::unordered_map<const Engine::Renderer*, Tracked> tracked_;
    std::vector<Batch> batches_;
    std::map<MeshKey, std::unique_ptr<GpuMesh>> shapes_;
    std::map<const Engine::RenderTexture*, std::unique_ptr<RenderTarget>> targets_;  // drawn last frame
    std::map<const Engine::CameraScreen*, ScreenPicture> screens_;  // the screens shown last frame
    std::map<std::pair<int, int>, Canvas> canvases_;                 // by width and height
    SceneStats stats_;
};

}  // namespace Frontend
