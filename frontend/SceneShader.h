// The shader the scene's models are drawn with: lit per vertex by the world's point lights (colour x
// intensity, fading to nothing at their range) over a faint ambient, fogged with distance where the
// camera's filters ask for it, in the display's gamma. The rest of the filters' looks is FilterPass's:
// for it the alpha written is the colour's grey (its luminance in linear light, in the gamma), and
// a draw's own alpha is the blending's constant (see-through parts blend with CONSTANT_ALPHA).
#pragma once

#include <array>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"
#include "platform/core/Math.h"

namespace Frontend {

struct SceneLight {
    Engine::Vector3 position;
    float range = 10.0f;
    Engine::Vector3 color;  // already times the intensity
};

class SceneShader {
public:
    static constexpr int kMaxLights = 32;

    // Throws std::runtime_error with the compiler's log when the shader does not build.
    SceneShader();
    ~SceneShader();
    SceneShader(const SceneShader&) = delete;
    SceneShader& operator=(const SceneShader&) = delete;

    void Use() const;
    // Per camera.
    void SetView(const glm::mat4& viewProjection, const Engine::Vector3& eye);
    // Beyond `distance` metres from the eye the models fade to `color`; 0: no fog.
    void SetFog(float distance, const Engine::Color& color);
    // The nearest kMaxLights of these count.
    void SetLights(const std::vector<SceneLight>& lights);
    // Per draw.
    void SetModel(const glm::mat4& model);
    void SetColor(const Engine::Color& color);

private:
    GLint Uniform(const char* name) const;

    ShaderProgram program_;
    GLint model_, viewProjection_, eye_, color_, lightCount_, lightPositions_, lightColors_;
    GLint fogDistance_, fogColor_;
    // The lights as uploaded, kept so that a draw builds nothing.
    std::array<glm::vec4, kMaxLights> positions_{};  // xyz position, w range
    std::array<Engine::Vector3, kMaxLights> colors_{};
};

}  // namespace Frontend
