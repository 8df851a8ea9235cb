// Draws a picture (a texture) on a flat rectangle of the scene, unlit: a screen glowing with what
// its camera sees, graded by the viewer's look (tint, brightness, saturation) like the scene around.
#pragma once

#include <glm/mat4x4.hpp>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"
#include "platform/render/ScreenFilter.h"

namespace Frontend {

class PictureShader {
public:
    PictureShader();
    ~PictureShader();
    PictureShader(const PictureShader&) = delete;
    PictureShader& operator=(const PictureShader&) = delete;

    // The texture over the square -1..1 of x and y at z 0 in `model`'s space, its left edge at
    // x -1 and its bottom at y -1, seen through `look`.
    void Draw(const glm::mat4& viewProjection, const glm::mat4& model, GLuint texture,
              const Engine::ScreenLook& look) const;

private:
    ShaderProgram program_;
    GLint matrix_;
    GLint picture_;
    GLint tint_, brightness_, saturation_;
    GLuint vao_ = 0;
    GLuint corners_ = 0;
};

}  // namespace Frontend
