// Draws a picture (a texture) on a flat rectangle of the scene, unlit: a screen glowing with what
// its camera sees. It is part of the scene, so the viewer's filters grade it with the rest.
#pragma once

#include <glm/mat4x4.hpp>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"

namespace Frontend {

class PictureShader {
public:
    PictureShader();
    ~PictureShader();
    PictureShader(const PictureShader&) = delete;
    PictureShader& operator=(const PictureShader&) = delete;

    // The texture over the square -1..1 of x and y at z 0 in `model`'s space, its left edge at
    // x -1 and its bottom at y -1.
    void Draw(const glm::mat4& viewProjection, const glm::mat4& model, GLuint texture) const;

private:
    ShaderProgram program_;
    GLint matrix_;
    GLint picture_;
    GLuint vao_ = 0;
    GLuint corners_ = 0;
};

}  // namespace Frontend
