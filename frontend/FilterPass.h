// One screen filter's look (tint, brightness, saturation in linear light; vignette and grain on the
// pixels) applied to a whole picture: a triangle over the bound frame buffer reads the picture
// drawn before (its colour in the display's gamma, its grey as alpha, as SceneShader writes them)
// and writes it filtered.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frontend/Gl.h"
#include "frontend/ShaderProgram.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenFilter.h"

namespace Frontend {

class FilterPass {
public:
    FilterPass();
    ~FilterPass();
    FilterPass(const FilterPass&) = delete;
    FilterPass& operator=(const FilterPass&) = delete;

    // The picture in `texture` through `look` over the bound frame buffer of `size` pixels; `time`
    // (seconds) moves the grain. With `keepGrey` the alpha written is the grey of the filtered
    // picture, for a filter after this one; otherwise 1.
    void Apply(GLuint texture, const Engine::ScreenLook& look, Engine::Vector2 size, float time,
               bool keepGrey) const;

private:
    // The software renderer works out both sides of a branch, so each kind of saturation (none,
    // full, between) with or without the grey kept is a program of its own.
    struct Program {
        explicit Program(const std::string& defines);
        ShaderProgram program;
        GLint picture, gain, saturation, noise, vignette, edge, screen, time;
    };
    static constexpr int kSaturations = 3;

    std::array<std::unique_ptr<Program>, 2 * kSaturations> programs_;  // [keepGrey * 3 + saturation]
    GLuint vao_ = 0;  // no attributes: the corners come from the vertex's number
};

}  // namespace Frontend
