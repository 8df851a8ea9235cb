/*
 * Compiles both shaders, links them into one program and turns a failure at any step into an
 * exception that carries the driver's log. A constructor that throws never runs the destructor, so
 * GL objects already made are deleted by hand before the exception leaves. A GL context must be
 * current from construction to destruction.
 */
#include "frontend/ShaderProgram.h"

#include <stdexcept>

namespace Frontend {

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource, std::string name)
    : name_(std::move(name)) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here and go with the program, so their handles
    // need not be kept.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof(log), nullptr, log);
        glDeleteProgram(program_);
        throw std::runtime_error(name_ + " does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(program_); }

GLuint ShaderProgram::Compile(GLenum kind, const char* source) const {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(name_ + " does not compile: " + log);
}

}  // namespace Frontend
