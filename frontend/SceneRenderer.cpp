#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/CharacterPose.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenFilter.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Frontend {

namespace {

bool SameMesh(const Engine::Mesh& a, const Engine::Mesh& b) {
    return a.shape == b.shape && a.bounds.center == b.bounds.center && a.bounds.extents == b.bounds.extents;
}

bool Opaque(const Engine::Color& c) { return c.a >= 0.999f; }

// Frame times summed in floats fall a little short of round figures.
constexpr float kTimeSlack = 1e-3f;

// A skinned part takes the pose of the state of the animator above it (a character's model).
glm::mat4 Posed(Engine::Renderer& r, const glm::mat4& model) {
    const Engine::Animator* animator = r.gameObject().GetComponentInParent<Engine::Animator>();
    if (!animator || !animator->controller()) return model;
    const glm::mat4 space = WorldMatrix(animator->transform());
    return space * CharacterPose::Of(*animator, r.gameObject().name()) * glm::inverse(space) * model;
}

// The look of the last of the filters that has a fog; no fog without one.
Engine::ScreenLook FogOf(const std::vector<Engine::ScreenFilter*>& filters) {
    Engine::ScreenLook fog;
    for (const Engine::ScreenFilter* filter : filters)
        if (const Engine::ScreenLook look = filter->look(); look.fogDistance > 0.0f) fog = look;
    return fog;
}

// The grey of a colour in the display's gamma (its luminance in linear light, in the gamma), as
// the shaders write it into the alpha.
float GreyOf(const Engine::Color& c) {
    const glm::vec3 linear = glm::pow(glm::vec3(c.r, c.g, c.b), glm::vec3(2.2f));
    return std::pow(glm::dot(linear, glm::vec3(0.299f, 0.587f, 0.114f)), 1.0f / 2.2f);
}

// Draws go to the target, or to the screen's frame buffer when there is none.
void BindOutput(const RenderTarget* into, int width, int height) {
    if (into) {
        into->Bind();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

}  // namespace

glm::mat4 WorldMatrix(const Engine::Transform& transform) {
    glm::mat4 m(1.0f);
    for (const Engine::Transform* t = &transform; t; t = t->parent()) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) *
                                glm::mat4_cast(t->localRotation()) *
                                glm::scale(glm::mat4(1.0f), t->localScale());
        m = local * m;
    }
    return m;
}

glm::mat4 ViewProjection(const Engine::Camera& camera, float aspect) {
    const Engine::Transform& t = camera.transform();
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The engine looks along +z; OpenGL's eye looks along -z.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(eye);
    const glm::mat4 projection = glm::perspective(glm::radians(camera.fieldOfView()), aspect,
                                                  camera.nearClipPlane(), camera.farClipPlane());
    return projection * view;
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Gather(Engine::World& world) {
    ++frame_;
    items_.clear();
    bool dirty = false;
    for (Engine::Renderer* r : world.Local<Engine::RenderSystem>().renderers()) {
        const bool skinned = dynamic_cast<const Engine::SkinnedMeshRenderer*>(r) != nullptr;
        const glm::mat4 model = skinned ? Posed(*r, WorldMatrix(r->transform())) : WorldMatrix(r->transform());
        const Engine::Material* material = r->sharedMaterial().get();
        const int layer = r->gameObject().layer();
        const Engine::Mesh& mesh = r->mesh();
        auto [at, added] = tracked_.try_emplace(r);
        Tracked& t = at->second;
        const bool same = !added && t.model == model && t.material == material &&
                          t.version == material->version() && t.layer == layer && SameMesh(t.mesh, mesh);
        if (same) {
            ++t.stillFrames;
        } else {
            t.model = model;
            t.material = material;
            t.version = material->version();
            t.mesh = mesh;
            t.layer = layer;
            t.stillFrames = 0;
        }
        t.seenAt = frame_;
        const Engine::Color color = material->color();
        const bool batch = t.stillFrames >= kStillFrames && Opaque(color) && !skinned;
        if (batch != t.batched) dirty = true;
        t.batched = batch;
        items_.push_back({r, model, color, layer, batch, r->bounds()});
    }
    // Renderers gone since the last frame are let go of; a merged one leaves the buffers.
    if (tracked_.size() != items_.size()) {
        std::erase_if(tracked_, [&](const auto& entry) {
            const bool gone = entry.second.seenAt != frame_;
            dirty = dirty || (gone && entry.second.batched);
            return gone;
        });
    }
    if (dirty) RebuildBatches(items_);
}

void SceneRenderer::RebuildBatches(const std::vector<Item>& items) {
    struct Merged {
        Engine::Color color;
        Engine::Vector3 lo{1e30f}, hi{-1e30f};
        MeshGeometry geometry;
    };
    using Key = std::tuple<const Engine::Material*, int, int, int>;
    std::map<Key, Merged> merged;
    for (const Item& item : items) {
        if (!item.batched) continue;
        const Engine::Vector3 c = item.bounds.center;
        Merged& m =
            merged[{item.renderer->sharedMaterial().get(), item.layer,
                    static_cast<int>(std::floor(c.x / kCell)), static_cast<int>(std::floor(c.z / kCell))}];
        m.color = item.color;
        m.lo = glm::min(m.lo, item.bounds.min());
        m.hi = glm::max(m.hi, item.bounds.max());
        m.geometry.Append(ShapeGeometry(item.renderer->mesh()), item.model);
    }
    batches_.clear();
    for (const auto& [key, m] : merged) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->Upload(m.geometry);
        batches_.push_back(
            {std::get<1>(key), m.color, Engine::Bounds::FromMinMax(m.lo, m.hi), std::move(mesh)});
    }
    ++stats_.batchUploads;
}

void SceneRenderer::LightsFor(const Engine::Bounds& box) {
    reaching_.clear();
    for (const SceneLight& l : lights_) {
        // Distance from the light to the box, against its reach.
        const Engine::Vector3 nearest = glm::clamp(l.position, box.min(), box.max());
        if (glm::distance(nearest, l.position) < l.range) reaching_.push_back(l);
    }
    shader_.SetLights(reaching_);
}

void SceneRenderer::DrawMesh(const GpuMesh& mesh, const glm::mat4& model, const Engine::Color& color,
                             const Engine::Bounds& box) {
    LightsFor(box);
    shader_.SetModel(model);
    shader_.SetColor(color);
    mesh.Draw();
    ++stats_.drawCalls;
    stats_.vertices += mesh.vertices();
    stats_.lightsPerDraw = std::max(stats_.lightsPerDraw, static_cast<int>(reaching_.size()));
}

const GpuMesh& SceneRenderer::ShapeMesh(const Engine::Mesh& mesh) {
    const Engine::Bounds& b = mesh.bounds;
    const MeshKey key{static_cast<int>(mesh.shape),
                      b.center.x,
                      b.center.y,
                      b.center.z,
                      b.extents.x,
                      b.extents.y,
                      b.extents.z};
    auto& slot = shapes_[key];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->Upload(ShapeGeometry(mesh));
    }
    return *slot;
}

void SceneRenderer::Draw(Engine::World& world, int width, int height) {
    const int uploads = stats_.batchUploads;
    stats_ = {};
    stats_.batchUploads = uploads;
    glEnable(GL_DEPTH_TEST);
    // Only the faces turned to the camera are drawn: every shape is closed or, as a floor or a
    // ceiling, seen from its own side only. The shapes are wound clockwise seen from outside once
    // the engine's +z view is turned into OpenGL's -z.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    Gather(world);
    const std::vector<Engine::Camera*> cameras = world.Local<Engine::RenderSystem>().cameras();
    const RenderTarget* watched = DrawTargets(world, cameras, items_);
    // A watched picture takes the screen in place of the screen's cameras. The first of those
    // shows the scene's screens; their pictures are drawn before it, each into its own target.
    bool drawn = false;
    for (Engine::Camera* camera : cameras) {
        if (watched || camera->targetTexture()) continue;
        std::vector<ShownScreen> screens;
        if (!drawn) screens = DrawScreens(world, *camera, items_);
        DrawCamera(world, *camera, items_, nullptr, width, height, !drawn, screens);
        drawn = true;
    }
    if (!drawn) {
        screens_.clear();
        BindOutput(nullptr, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (watched) ShowWatched(*watched, width, height);
    // The canvases of sizes no camera drew at this frame are let go of.
    std::erase_if(canvases_, [&](const auto& entry) { return entry.second.usedAt != frame_; });
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

const RenderTarget* SceneRenderer::DrawTargets(Engine::World& world, const std::vector<Engine::Camera*>& cameras,
                                               const std::vector<Item>& items) {
    std::map<const Engine::RenderTexture*, std::unique_ptr<RenderTarget>> drawn;
    const RenderTarget* first = nullptr;
    for (Engine::Camera* camera : cameras) {
        const Engine::RenderTexture* texture = camera->targetTexture().get();
        if (!texture) continue;
        std::unique_ptr<RenderTarget>& target = drawn[texture];
        if (!target) target = TargetFor(*texture);
        DrawCamera(world, *camera, items, target.get(), target->width(), target->height(), true);
        if (!first) first = target.get();
    }
    targets_ = std::move(drawn);  // the others are watched no more
    return first;
}

std::vector<SceneRenderer::ShownScreen> SceneRenderer::DrawScreens(Engine::World& world, const Engine::Camera& viewer,
                                                                   const std::vector<Item>& items) {
    const float now = world.time().unscaledTime;
    const Engine::Frustum frustum = viewer.frustum();
    const Engine::Vector3 eye = viewer.transform().position();
    std::map<const Engine::CameraScreen*, ScreenPicture> kept;
    std::vector<ShownScreen> shown;
    for (Engine::CameraScreen* screen : world.FindObjectsOfType<Engine::CameraScreen>()) {
        const Engine::Camera* camera = screen->camera.Get();
        const Engine::Renderer* box = screen->GetComponent<Engine::Renderer>();
        if (!camera || !box || !box->enabled() || !viewer.DrawsLayer(screen->gameObject().layer())) continue;
        const Engine::Bounds bounds = box->bounds();
        if (glm::distance(glm::clamp(eye, bounds.min(), bounds.max()), eye) > kScreenReach ||
            !frustum.Intersects(bounds))
            continue;
        // Only its face toward local -z shows the picture: the viewer must stand on that side.
        const glm::mat4 model = WorldMatrix(screen->transform());
        const Engine::Bounds& local = box->mesh().bounds;
        const Engine::Vector3 facePoint = local.center - Engine::Vector3(0.0f, 0.0f, local.extents.z);
        const Engine::Vector3 faceWorld(model * glm::vec4(facePoint, 1.0f));
        const Engine::Vector3 outward(model * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
        if (glm::dot(eye - faceWorld, outward) <= 0.0f) continue;

        const float aspect = camera->aspect();
        const int width = std::max(1, static_cast<int>(std::lround(kScreenHeight * aspect)));
        ScreenPicture picture = std::move(screens_[screen]);
        const bool fresh = !picture.target || picture.target->width() != width;
        if (fresh) picture.target = std::make_unique<RenderTarget>(width, kScreenHeight);
        if (fresh || now - picture.drawnAt >= kScreenRefresh - kTimeSlack) {
            DrawCamera(world, *camera, items, picture.target.get(), width, kScreenHeight, true);
            picture.drawnAt = now;
            ++stats_.screensDrawn;
        }
        // The picture at its camera's proportions, as large as the face allows, a rim of the box
        // left round it. 2 mm before the face, so that the depth test keeps it in front.
        const float halfHeight = std::min(local.extents.y * 0.9f, local.extents.x * 0.92f / aspect);
        const glm::mat4 face = model *
                               glm::translate(glm::mat4(1.0f), facePoint - Engine::Vector3(0.0f, 0.0f, 0.002f)) *
                               glm::scale(glm::mat4(1.0f), {halfHeight * aspect, halfHeight, 1.0f});
        shown.push_back({face, picture.target.get()});
        kept.emplace(screen, std::move(picture));
    }
    screens_ = std::move(kept);  // the unseen ones let go of their pictures
    stats_.screensShown = static_cast<int>(shown.size());
    return shown;
}

void SceneRenderer::ShowWatched(const RenderTarget& watched, int width, int height) {
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(watched.width()),
                                 static_cast<float>(height) / static_cast<float>(watched.height()));
    const int w = static_cast<int>(std::lround(static_cast<float>(watched.width()) * scale));
    const int h = static_cast<int>(std::lround(static_cast<float>(watched.height()) * scale));
    watched.CopyTo((width - w) / 2, (height - h) / 2, w, h);
}

std::unique_ptr<RenderTarget> SceneRenderer::TargetFor(const Engine::RenderTexture& texture) {
    auto it = targets_.find(&texture);
    if (it != targets_.end() && it->second->width() == texture.width() &&
        it->second->height() == texture.height())
        return std::move(it->second);
    return std::make_unique<RenderTarget>(texture.width(), texture.height());
}

void SceneRenderer::DrawCamera(Engine::World& world, const Engine::Camera& camera,
                               const std::vector<Item>& items, const RenderTarget* into, int width, int height,
                               bool first, const std::vector<ShownScreen>& screens) {
    const std::vector<Engine::ScreenFilter*> filters = camera.filters();
    if (filters.empty()) {
        BindOutput(into, width, height);
        DrawModels(world, camera, items, width, height, first, screens, {});
        return;
    }
    // Each filter takes the whole picture: the models go to a canvas first (over a copy of the
    // picture they are drawn over, if any), then each filter in turn from one canvas to the
    // other, the last one into the output.
    Canvas& canvas = canvases_[{width, height}];
    canvas.usedAt = frame_;
    const RenderTarget& scene = canvas.Picture(0, width, height);
    const float time = world.time().unscaledTime;
    if (!first) {
        // The picture drawn over, given its grey (a screen's frame buffer keeps none) by a plain
        // pass.
        const RenderTarget& under = canvas.Picture(1, width, height);
        under.CopyFrom(into);
        scene.Bind();
        Filter(under, {}, time, true);
    }
    scene.Bind();
    DrawModels(world, camera, items, width, height, first, screens, FogOf(filters));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const bool last = i + 1 == filters.size();
        if (last)
            BindOutput(into, width, height);
        else
            canvas.Picture((i + 1) % 2, width, height).Bind();
        Filter(canvas.Picture(i % 2, width, height), filters[i]->look(), time, !last);
        ++stats_.filterPasses;
    }
}

void SceneRenderer::Filter(const RenderTarget& picture, const Engine::ScreenLook& look, float time, bool keepGrey) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    filterPass_.Apply(picture.texture(), look,
                      {static_cast<float>(picture.width()), static_cast<float>(picture.height())}, time, keepGrey);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

const RenderTarget& SceneRenderer::Canvas::Picture(std::size_t which, int width, int height) {
    if (!pictures[which]) pictures[which] = std::make_unique<RenderTarget>(width, height, GL_NEAREST);
    return *pictures[which];
}

void SceneRenderer::DrawModels(Engine::World& world, const Engine::Camera& camera, const std::vector<Item>& items,
                               int width, int height, bool first, const std::vector<ShownScreen>& screens,
                               const Engine::ScreenLook& fog) {
    if (first) {
        const Engine::Color& bg = camera.backgroundColor();
        glClearColor(bg.r, bg.g, bg.b, GreyOf(bg));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Engine::Vector3 eye = camera.transform().position();
    lights_.clear();
    for (Engine::Light* l : world.Local<Engine::RenderSystem>().lights()) {
        if (l->type() == Engine::LightType::Directional || l->intensity() <= 0.0f) continue;
        const Engine::Color& c = l->color();
        lights_.push_back(
            {l->transform().position(), l->range(), Engine::Vector3(c.r, c.g, c.b) * l->intensity()});
    }
    std::stable_sort(lights_.begin(), lights_.end(), [&](const SceneLight& a, const SceneLight& b) {
        return glm::distance(a.position, eye) - a.range < glm::distance(b.position, eye) - b.range;
    });
    shader_.Use();
    const glm::mat4 viewProjection =
        ViewProjection(camera, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    shader_.SetView(viewProjection, eye);
    shader_.SetFog(fog.fogDistance, fog.fogColor);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Nearest first, so that the depth test spares the lighting of what lies behind.
    const Engine::Frustum frustum = camera.frustum();
    std::vector<const Batch*> solid;
    for (const Batch& batch : batches_)
        if (camera.DrawsLayer(batch.layer) && frustum.Intersects(batch.bounds)) solid.push_back(&batch);
    auto distance = [&](const Engine::Bounds& b) {
        return glm::distance(glm::clamp(eye, b.min(), b.max()), eye);
    };
    std::stable_sort(solid.begin(), solid.end(), [&](const Batch* a, const Batch* b) {
        return distance(a->bounds) < distance(b->bounds);
    });
    for (const Batch* batch : solid) {
        DrawMesh(*batch->mesh, glm::mat4(1.0f), batch->color, batch->bounds);
        ++stats_.batches;
    }
    std::vector<const Item*> seeThrough;
    for (const Item& item : items) {
        if (item.batched || !camera.DrawsLayer(item.layer) || item.color.a <= 0.0f) continue;
        if (!frustum.Intersects(item.bounds)) continue;
        if (!Opaque(item.color)) {
            seeThrough.push_back(&item);
            continue;
        }
        DrawMesh(ShapeMesh(item.renderer->mesh()), item.model, item.color, item.bounds);
        ++stats_.singles;
    }
    if (!screens.empty()) {
        // The pictures face the viewer from either winding; the scene's shader comes back after.
        glDisable(GL_CULL_FACE);
        for (const ShownScreen& screen : screens)
            pictureShader_.Draw(viewProjection, screen.face, screen.picture->texture());
        glEnable(GL_CULL_FACE);
        shader_.Use();
        stats_.drawCalls += static_cast<int>(screens.size());
    }
    // See-through parts last, farthest first, over the depth of the solid ones.
    std::stable_sort(seeThrough.begin(), seeThrough.end(), [&](const Item* a, const Item* b) {
        return glm::distance(Engine::Vector3(a->model[3]), eye) >
               glm::distance(Engine::Vector3(b->model[3]), eye);
    });
    // The grey in the alpha blends as the colour does.
    glEnable(GL_BLEND);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item* item : seeThrough) {
        DrawMesh(ShapeMesh(item->renderer->mesh()), item->model, item->color, item->bounds);
        ++stats_.singles;
    }
    stats_.drawCalls += particles_.Draw(world, camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace Frontend
