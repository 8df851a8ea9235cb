#include "frontend/SceneShader.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

namespace Frontend {

namespace {

// The lighting, the colour grading and the fog are worked out per vertex (the flat faces are cut
// into tiles for it): on a software renderer the pixels are what costs. Only what depends on the
// pixel's place on the screen (vignette, grain) and the display gamma stay per fragment.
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
uniform vec4 uTint;
uniform float uBrightness;
uniform float uSaturation;
uniform float uFogDistance;
uniform vec3 uFogColor;
out vec3 vColor;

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
    vec3 c = uColor.rgb * light * 1.6 * uBrightness;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, uSaturation) * uTint.rgb;
    if (uFogDistance > 0.0) c = mix(c, uFogColor, clamp(length(world.xyz - uEye) / uFogDistance, 0.0, 1.0));
    vColor = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));  // the display's gamma
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vColor;  // already in the display's gamma
uniform vec4 uColor;
uniform float uNoise;
uniform float uVignette;
uniform float uEdge;
uniform vec2 uScreen;
uniform float uTime;
out vec4 fragColor;

void main() {
    vec3 c = vColor;
    if (uVignette > 0.0) {
        vec2 p = gl_FragCoord.xy / uScreen;
        float edge = min(min(p.x, 1.0 - p.x), min(p.y, 1.0 - p.y));
        // The darkening in linear light, near enough through the square root.
        c *= sqrt(1.0 - uVignette * (1.0 - smoothstep(0.0, max(uEdge, 0.001), edge)));
    }
    if (uNoise > 0.0) {
        // Grain from an integer hash of the pixel and the sixtieth of a second.
        uvec2 q = uvec2(gl_FragCoord.xy);
        uint h = q.x * 1973u + q.y * 9277u + uint(uTime * 60.0) * 26699u;
        h = (h ^ (h >> 13u)) * 1274126177u;
        h ^= h >> 16u;
        c += (float(h & 255u) / 255.0 - 0.5) * uNoise * 0.6;
    }
    fragColor = vec4(c, uColor.a);
}
)";


}  // namespace

SceneShader::SceneShader() : program_(kVertex, kFragment, "scene shader") {
    model_ = Uniform("uModel");
    viewProjection_ = Uniform("uViewProjection");
    eye_ = Uniform("uEye");
    color_ = Uniform("uColor");
    lightCount_ = Uniform("uLightCount");
    lightPositions_ = Uniform("uLightPositions");
    lightColors_ = Uniform("uLightColors");
    tint_ = Uniform("uTint");
    brightness_ = Uniform("uBrightness");
    saturation_ = Uniform("uSaturation");
    noise_ = Uniform("uNoise");
    vignette_ = Uniform("uVignette");
    edge_ = Uniform("uEdge");
    fogDistance_ = Uniform("uFogDistance");
    fogColor_ = Uniform("uFogColor");
    screen_ = Uniform("uScreen");
    time_ = Uniform("uTime");
}

SceneShader::~SceneShader() = default;

GLint SceneShader::Uniform(const char* name) const { return program_.Uniform(name); }

void SceneShader::Use() const { program_.Use(); }

void SceneShader::SetView(const glm::mat4& viewProjection, const Engine::Vector3& eye) {
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(eye_, eye.x, eye.y, eye.z);
}

void SceneShader::SetLook(const Engine::ScreenLook& look, Engine::Vector2 screen, float time) {
    glUniform4f(tint_, look.tint.r, look.tint.g, look.tint.b, look.tint.a);
    glUniform1f(brightness_, look.brightness);
    glUniform1f(saturation_, look.saturation);
    glUniform1f(noise_, look.noise);
    glUniform1f(vignette_, look.vignette);
    glUniform1f(edge_, look.edgeSoftness);
    glUniform1f(fogDistance_, look.fogDistance);
    glUniform3f(fogColor_, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    glUniform2f(screen_, screen.x, screen.y);
    glUniform1f(time_, time);
}

void SceneShader::SetLights(const std::vector<SceneLight>& lights) {
    const int count = std::min(static_cast<int>(lights.size()), kMaxLights);
    std::vector<float> positions;
    std::vector<float> colors;
    for (int i = 0; i < count; ++i) {
        const SceneLight& l = lights[static_cast<std::size_t>(i)];
        positions.insert(positions.end(),
                         {l.position.x, l.position.y, l.position.z, std::max(l.range, 0.01f)});
        colors.insert(colors.end(), {l.color.x, l.color.y, l.color.z});
    }
    glUniform1i(lightCount_, count);
    if (count == 0) return;
    glUniform4fv(lightPositions_, count, positions.data());
    glUniform3fv(lightColors_, count, colors.data());
}

void SceneShader::SetModel(const glm::mat4& model) {
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
}

void SceneShader::SetColor(const Engine::Color& color) {
    glUniform4f(color_, color.r, color.g, color.b, color.a);
}

}  // namespace Frontend
