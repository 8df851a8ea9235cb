// The one shader the scene is drawn with: lit per vertex by the world's point lights (colour x
// intensity, fading to nothing at their range) over a faint ambient, then the camera's screen look
// (tint, brightness, saturation, fog per vertex; grain, vignette per pixel) and the display's gamma.
#pragma once

#include <stdexcept>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenFilter.h"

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
    void SetLook(const Engine::ScreenLook& look, Engine::Vector2 screen, float time);
    // The nearest kMaxLights of these count.
    void SetLights(const std::vector<SceneLight>& lights);
    // Per draw.
    void SetModel(const glm::mat4& model);
    void SetColor(const Engine::Color& color);

private:
    GLint Uniform(const char* name) const;

    ShaderProgram program_;
    GLint model_, viewProjection_, eye_, color_, lightCount_, lightPositions_, lightColors_;
    GLint tint_, brightness_, saturation_, noise_, vignette_, edge_, fogDistance_, fogColor_, screen_, time_;
};

}  // namespace Frontend
