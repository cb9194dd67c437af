/*
 * Turns GLSL source for a vertex and a fragment stage into one linked GL program. Build runs
 * Compile on the vertex source, then on the fragment source, and links the two only if both
 * succeeded. The first failure ends the work: its info log goes into `error`, the GL objects made
 * so far are deleted and 0 comes back, which GL never uses for a real shader or program.
 */
#include "engine/render/GpuProgram.h"

#include <GLES3/gl3.h>

#include <fmt/format.h>

namespace Engine {
namespace {

GLuint Compile(GLenum stage, const std::string& src, const std::string& label, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = fmt::format("shader '{}' ({} stage) does not compile: {}", label,
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned GpuProgram::Build(const std::string& vs, const std::string& fs, const std::string& label,
                           std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, label, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, label, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only flagged for deletion here; GL frees them together with the
    // program, so the caller has just one name to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = fmt::format("shader '{}' does not link: {}", label, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace Engine
