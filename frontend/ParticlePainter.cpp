/*
 * Builds two camera-facing triangles per particle on the CPU, gathers those of every playing
 * system the camera sees into one array, and sends them to the GPU in a single draw call. No
 * particle state lives between frames; what stays is the GL objects and the array's storage.
 * Construction needs a current GL context. Draw expects the solid scene's depth in the bound frame
 * buffer, and after drawing it leaves blending on and depth writes off, which
 * SceneRenderer::DrawModels resets.
 */
#include "frontend/ParticlePainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

namespace Frontend {

namespace {

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The falloff uses the squared distance from the centre: at radius 0.5 glow is 0.75 and the colour
// is scaled by 0.5625. It reaches 0 at radius 1, and the clamp keeps the square's corners, where
// the dot product is 2, from going negative and lighting up again once squared.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // A soft round spot, brightest at its centre, added to what lies behind; its grey is added
    // to the grey in the alpha that the camera's filters read.
    float glow = max(1.0 - dot(vCorner, vCorner), 0.0);
    vec3 c = vColor.rgb * (vColor.a * glow * glow);
    fragColor = vec4(c, dot(c, vec3(0.299, 0.587, 0.114)));
}
)";

// A fixed scatter for particle i, -1..1, so that the particles do not rise in one column.
float Scatter(int i, int axis) {
    // Unsigned arithmetic wraps, so overflow is well defined, and the same i and axis give the
    // same offset every frame; a changing value would make the particles jitter.
    unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(axis) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The remainder runs 0..2000, so 0 gives -1, 1000 gives 0 and 2000 gives 1.
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

}  // namespace

ParticlePainter::ParticlePainter()
    : program_(kParticleVertex, kParticleFragment, "particle shader"),
      matrix_(program_.Uniform("uMatrix")) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The pointers record the buffer bound now; Draw refills that same buffer, so the layout stays
    // valid.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

ParticlePainter::~ParticlePainter() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

int ParticlePainter::Draw(Engine::World& world, const Engine::Camera& camera, const glm::mat4& viewProjection) {
    vertices_.clear();
    const Engine::Vector3 right = camera.transform().right(), up = camera.transform().up();
    for (const Engine::ParticleSystem* system : world.Local<Engine::RenderSystem>().particleSystems()) {
        if (!system->isPlaying() || !system->isActiveAndEnabled() ||
            !camera.DrawsLayer(system->gameObject().layer()))
            continue;
        const Engine::Vector3 origin = system->transform().position();
        const Engine::Color& c = system->startColor();
        const float size = system->startSize();
        // A rate of 20 gives 10 particles, a rate of 0 still gives 1, and 100 would give 50 but is
        // held to 24.
        const int count =
            std::clamp(static_cast<int>(std::ceil(system->emissionRate() * kLife)), 1, kMost);
        for (int i = 0; i < count; ++i) {
            // Each particle is born once per kLife, the next a share of it later.
            const float age = std::fmod(system->time() + kLife * static_cast<float>(i) / count, kLife) / kLife;
            // The sideways scatter closes as the particle climbs, so the flame tapers to a point:
            // at age 0.5 it is 1.5 sizes up and at most 0.15 sizes off on x and z.
            const Engine::Vector3 at = origin + Engine::Vector3(0.0f, 3.0f * size * age, 0.0f) +
                                       0.3f * size * (1.0f - age) *
                                           Engine::Vector3(Scatter(i, 0), 0.0f, Scatter(i, 1));
            const float half = 0.5f * size * (1.0f - 0.6f * age);
            const float alpha = c.a * (1.0f - age);
            for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f},
                                {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                const Engine::Vector3 p = at + half * (x * right + y * up);
                vertices_.push_back({{p.x, p.y, p.z}, {x, y}, {c.r, c.g, c.b, alpha}});
            }
        }
    }
    // Returns before any GL state is touched.
    if (vertices_.empty()) return 0;
    program_.Use();
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // These triangles run counter-clockwise on screen while the scene treats clockwise as the
    // front, so culling would drop them all.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader has already multiplied by alpha. Plain addition gives the same sum in any order,
    // so the particles need no sorting.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace Frontend
