/*
 * Grades a finished picture by drawing one triangle over the whole bound frame buffer and reading
 * the picture as a texture. The constructor compiles six variants of one fragment shader, for
 * three kinds of saturation with and without the grey kept in alpha. Apply picks a variant from
 * the look, turns brightness and tint into one gain in the display's gamma, sets the uniforms and
 * draws. An OpenGL context must be current from construction to destruction.
 */
#include "frontend/FilterPass.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>

namespace Frontend {

namespace {

// One triangle larger than the screen, its corners from the vertex's number.
constexpr const char* kPassVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// After the defines SATURATION (0 none, 1 full, 2 between) and KEEP_GREY (0 or 1).
constexpr const char* kPassFragment = R"(
// The picture's colour in the display's gamma, its grey (the luminance in linear light) in the
// gamma as alpha; of the frame buffer's size, sampled at the nearest pixel (faster than a fetch on
// the software renderer).
uniform sampler2D uPicture;
uniform vec3 uGain;          // brightness times tint, in the display's gamma
uniform float uSaturation;
uniform float uNoise;
uniform float uVignette;
uniform float uEdge;
uniform vec2 uScreen;
uniform float uTime;
out vec4 fragColor;

void main() {
    // Graded in linear light. Brightness and tint only multiply, which the display's gamma keeps,
    // and the grey comes with the picture, so only a saturation between none and full goes
    // through linear light and back.
    vec2 p = gl_FragCoord.xy / uScreen;
    vec4 picture = texture(uPicture, p);
#if SATURATION == 0
    vec3 c = vec3(picture.a);
#elif SATURATION == 1
    vec3 c = picture.rgb;
#else
    vec3 c = pow(max(mix(vec3(pow(picture.a, 2.2)), pow(picture.rgb, vec3(2.2)), uSaturation), vec3(0.0)),
                 vec3(1.0 / 2.2));
#endif
    c *= uGain;
    if (uVignette > 0.0) {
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
#if KEEP_GREY
    // A filter after this one takes the grey of this one's picture.
    fragColor = vec4(c, pow(dot(pow(clamp(c, 0.0, 1.0), vec3(2.2)), vec3(0.299, 0.587, 0.114)), 1.0 / 2.2));
#else
    fragColor = vec4(c, 1.0);
#endif
}
)";

}  // namespace

// The #version line has to come first in GLSL, so the defines go between it and the shared body.
// The program is declared before the locations in the struct and so is linked before they are
// looked up.
FilterPass::Program::Program(const std::string& defines)
    : program(kPassVertex, ("#version 330 core\n" + defines + kPassFragment).c_str(), "filter pass"),
      picture(program.Uniform("uPicture")),
      gain(program.Uniform("uGain")),
      saturation(program.Uniform("uSaturation")),
      noise(program.Uniform("uNoise")),
      vignette(program.Uniform("uVignette")),
      edge(program.Uniform("uEdge")),
      screen(program.Uniform("uScreen")),
      time(program.Uniform("uTime")) {}

FilterPass::FilterPass() {
    // The order matches the index Apply works out: 0 to 2 write alpha 1, 3 to 5 write the grey.
    for (int keepGrey = 0; keepGrey < 2; ++keepGrey)
        for (int saturation = 0; saturation < kSaturations; ++saturation)
            programs_[static_cast<std::size_t>(keepGrey * kSaturations + saturation)] = std::make_unique<Program>(
                "#define SATURATION " + std::to_string(saturation) + "\n#define KEEP_GREY " +
                std::to_string(keepGrey) + "\n");
    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read.
    glGenVertexArrays(1, &vao_);
}

FilterPass::~FilterPass() { glDeleteVertexArrays(1, &vao_); }

// Draws into whatever frame buffer and viewport the caller has bound, and leaves blending and
// depth testing as they are. The texture must not be attached to that same frame buffer, as OpenGL
// leaves reading and writing one image at once undefined.
void FilterPass::Apply(GLuint texture, const Engine::ScreenLook& look, Engine::Vector2 size, float time,
                       bool keepGrey) const {
    // The exact comparisons are meant: only 0 and 1 have a shortcut, and any other value takes the
    // mix in linear light. A saturation of 0.5 with keepGrey gives 3 + 2, program 5.
    const int saturation = look.saturation == 0.0f ? 0 : look.saturation == 1.0f ? 1 : 2;
    const Program& p = *programs_[static_cast<std::size_t>((keepGrey ? kSaturations : 0) + saturation)];
    // A product in linear light stays a product after the gamma, so the factor is converted once
    // here and not per pixel: brightness 2 with a white tint gives 2^(1/2.2), about 1.37. Negative
    // products become 0 first, since pow of a negative number is undefined.
    const glm::vec3 gain = glm::pow(glm::max(look.brightness * glm::vec3(look.tint.r, look.tint.g, look.tint.b),
                                             glm::vec3(0.0f)),
                                    glm::vec3(1.0f / 2.2f));
    p.program.Use();
    glUniform3f(p.gain, gain.r, gain.g, gain.b);
    glUniform1f(p.saturation, look.saturation);
    glUniform1f(p.noise, look.noise);
    glUniform1f(p.vignette, look.vignette);
    glUniform1f(p.edge, look.edgeSoftness);
    glUniform2f(p.screen, size.x, size.y);
    glUniform1f(p.time, time);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(p.picture, 0);
    glBindVertexArray(vao_);
    // No buffer is read: vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), which covers the
    // whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Frontend
