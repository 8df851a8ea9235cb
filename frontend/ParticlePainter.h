// Draws the world's playing particle systems (the candle's flame) as small glowing billboards:
// from the system's look (colour, size, emission rate) and its time, a handful of particles rise
// from the object, shrink and fade over kLife seconds. Added on top of the scene (additive, depth
// tested against it, writing no depth), unlit; the camera's filters grade them with the rest. The
// particles are worked out from the system's time alone, so a paused system holds still.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"

namespace Engine {
class Camera;
class World;
}  // namespace Engine

namespace Frontend {

class ParticlePainter {
public:
    static constexpr float kLife = 0.5f;  // seconds a particle is seen
    static constexpr int kMost = 24;      // particles of one system at a time

    ParticlePainter();
    ~ParticlePainter();
    ParticlePainter(const ParticlePainter&) = delete;
    ParticlePainter& operator=(const ParticlePainter&) = delete;

    // Draws the systems on the camera's layers into the bound frame buffer; the draw calls made.
    int Draw(Engine::World& world, const Engine::Camera& camera, const glm::mat4& viewProjection);

private:
    struct Vertex {
        float position[3];
        float corner[2];  // -1..1 across the billboard
        float color[4];
    };

    ShaderProgram program_;
    GLint matrix_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace Frontend
