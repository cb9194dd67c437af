// Particles for the GL renderer: every live sprite a camera sees in one instanced draw of a
// quad, from an instance buffer that only grows.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Camera;
struct RenderStats;

class GLParticlePass {
public:
    bool Init(std::string& error);
    void Release();
    // Over the scene already drawn: blended, depth-tested but not written. Sprites are few
    // and small, so they are not sorted.
    void Draw(const Camera& cam, const Matrix4& viewProjection, RenderStats& stats);

private:
    static constexpr int kFloats = 10;  // position, size, colour, rotation, shape

    GLuint _program = 0, _vao = 0, _quad = 0, _instances = 0;
    GLint _matrixVP = -1, _right = -1, _up = -1;
    size_t _bufferFloats = 0;
    std::vector<float> _scratch;
};

}  // namespace Engine
