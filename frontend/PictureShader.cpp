/*
 * Draws one textured quad from a fixed four-corner buffer, placed by a single combined matrix. The
 * constructor uploads the corners once, and Draw only sets uniforms and bindings. Depth, blending
 * and culling are left to the caller, and this program stays in use afterwards, so the scene's
 * shader must be chosen again before more models are drawn.
 */
#include "frontend/PictureShader.h"

#include <glm/gtc/type_ptr.hpp>

namespace Frontend {

namespace {

constexpr const char* kPictureVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uMatrix;
out vec2 vUv;
void main() {
    vUv = aCorner * 0.5 + 0.5;
    gl_Position = uMatrix * vec4(aCorner, 0.0, 1.0);
}
)";

// The grey is weighted in linear light and then returned to gamma: white gives 1, pure green about
// 0.785.
constexpr const char* kPictureFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;  // in the display's gamma, as the scene is drawn
out vec4 fragColor;
void main() {
    // The grey (the luminance in linear light) as alpha, as the scene's shader writes it.
    vec3 c = texture(uPicture, vUv).rgb;
    fragColor = vec4(c, pow(dot(pow(c, vec3(2.2)), vec3(0.299, 0.587, 0.114)), 1.0 / 2.2));
}
)";

// Bottom left, bottom right, top left, top right: a strip needs this zigzag order, as going round
// the rim would leave part of the square uncovered.
constexpr float kCorners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};  // a strip

}  // namespace

PictureShader::PictureShader()
    : program_(kPictureVertex, kPictureFragment, "picture shader"),
      matrix_(program_.Uniform("uMatrix")),
      picture_(program_.Uniform("uPicture")) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &corners_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

PictureShader::~PictureShader() {
    glDeleteBuffers(1, &corners_);
    glDeleteVertexArrays(1, &vao_);
}

void PictureShader::Draw(const glm::mat4& viewProjection, const glm::mat4& model, GLuint texture) const {
    program_.Use();
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, glm::value_ptr(viewProjection * model));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(picture_, 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // Unbound so that a later pass drawing into this picture does not also have it bound for
    // reading.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Frontend
