// A GLSL program built from a vertex and a fragment shader's sources; deleted with this.
#pragma once

#include <string>

#include "frontend/Gl.h"

namespace Frontend {

class ShaderProgram {
public:
    // Throws std::runtime_error naming the program (`name`) with the compiler's or linker's log.
    ShaderProgram(const char* vertexSource, const char* fragmentSource, std::string name);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint Compile(GLenum kind, const char* source) const;

    std::string name_;
    GLuint program_ = 0;
};

}  // namespace Frontend
