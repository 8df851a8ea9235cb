/*
 * Builds the lighting program once and then feeds it uniforms at three rates: view and fog, the
 * light list, and one model matrix and colour for each draw. The vertex stage places the vertex,
 * sums the lights, mixes in the fog and applies gamma; the fragment stage only passes on the
 * interpolated result. The setters write to whichever program is current, so Use must come before
 * them. Uniform values stay in the program until overwritten, so a draw sets only what differs
 * from the one before.
 */
#include "frontend/SceneShader.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

namespace Frontend {

namespace {

// The lighting, the fog and the display's gamma are worked out per vertex (the flat faces are cut
// into tiles for it): on a software renderer the pixels are what costs.
constexpr const char* kVertex = R"(#version 330 core
const int kMaxLights = 32;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightPositions[kMaxLights];  // xyz position, w range
uniform vec3 uLightColors[kMaxLights];
uniform float uFogDistance;
uniform vec3 uFogColor;
out vec3 vColor;
out float vGrey;

const vec3 kAmbient = vec3(0.003, 0.003, 0.004);

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(uModel) * aNormal);
    vec3 light = kAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPositions[i].xyz - world.xyz;
        float range = uLightPositions[i].w;
        float d = length(toLight);
        if (d >= range) continue;  // out of its reach
        float reach = 1.0 - d / range;
        // Faces turned away still catch a little, so a lamp's own bulb glows.
        float facing = d < 0.3 ? 1.0 : 0.2 + 0.8 * max(dot(n, toLight / d), 0.0);
        light += uLightColors[i] * reach * reach * facing;
    }
    vec3 c = uColor.rgb * light * 1.6;
    if (uFogDistance > 0.0) c = mix(c, uFogColor, clamp(length(world.xyz - uEye) / uFogDistance, 0.0, 1.0));
    vColor = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));  // the display's gamma
    vGrey = pow(max(dot(c, vec3(0.299, 0.587, 0.114)), 0.0), 1.0 / 2.2);
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vColor;  // already in the display's gamma
in float vGrey;
out vec4 fragColor;

void main() { fragColor = vec4(vColor, vGrey); }
)";


}  // namespace

// The locations are looked up once here and stay valid as long as the program is not linked again.
// The name of an array gives the location of its element 0, from which SetLights fills the
// following elements in one call.
SceneShader::SceneShader() : program_(kVertex, kFragment, "scene shader") {
    model_ = Uniform("uModel");
    viewProjection_ = Uniform("uViewProjection");
    eye_ = Uniform("uEye");
    color_ = Uniform("uColor");
    lightCount_ = Uniform("uLightCount");
    lightPositions_ = Uniform("uLightPositions");
    lightColors_ = Uniform("uLightColors");
    fogDistance_ = Uniform("uFogDistance");
    fogColor_ = Uniform("uFogColor");
}

SceneShader::~SceneShader() = default;

GLint SceneShader::Uniform(const char* name) const { return program_.Uniform(name); }

void SceneShader::Use() const { program_.Use(); }

void SceneShader::SetView(const glm::mat4& viewProjection, const Engine::Vector3& eye) {
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(eye_, eye.x, eye.y, eye.z);
}

// The mix grows linearly from the eye: with a distance of 20, a vertex 5 metres away takes a
// quarter of the fog colour, and one at 20 or more takes all of it.
void SceneShader::SetFog(float distance, const Engine::Color& color) {
    glUniform1f(fogDistance_, distance);
    glUniform3f(fogColor_, color.r, color.g, color.b);
}

// Lights past the limit are dropped from the end, so the caller's order decides which ones count.
// A light's strength falls with the square of the remaining reach: at 5 metres from a light of
// range 10 it is 0.5 * 0.5, a quarter of its colour on a face turned straight to it.
void SceneShader::SetLights(const std::vector<SceneLight>& lights) {
    const int count = std::min(static_cast<int>(lights.size()), kMaxLights);
    for (int i = 0; i < count; ++i) {
        const SceneLight& l = lights[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i);
        positions_[at] = {l.position, std::max(l.range, 0.01f)};
        colors_[at] = l.color;
    }
    glUniform1i(lightCount_, count);
    // The old array contents may stay in the program, because the shader's loop stops at the
    // count.
    if (count == 0) return;
    glUniform4fv(lightPositions_, count, glm::value_ptr(positions_[0]));
    glUniform3fv(lightColors_, count, glm::value_ptr(colors_[0]));
}

void SceneShader::SetModel(const glm::mat4& model) {
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
}

void SceneShader::SetColor(const Engine::Color& color) {
    glUniform4f(color_, color.r, color.g, color.b, color.a);
    // The blend colour belongs to the GL context, not to the program, so it stays in force for
    // later draws until it is set again.
    glBlendColor(0.0f, 0.0f, 0.0f, color.a);
}

}  // namespace Frontend
