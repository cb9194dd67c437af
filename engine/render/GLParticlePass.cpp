// The particle pass: sprite instances gathered from every particle system, one draw.
#include "engine/render/GLParticlePass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Draws the live particles of all systems the camera sees as camera-facing quads in one instanced
// call. Init builds the program, a unit quad and an instance buffer tied together by one vertex
// array, and must succeed before Draw. Draw rebuilds the instance data on the CPU each time and
// uploads it. Init and Release also switch the flag that tells ParticleSystem whether its
// particles are drawn.
bool GLParticlePass::Init(std::string& error) {
    _program = GpuProgram::Build(BuiltinShaders::ParticleVertex(),
                                 BuiltinShaders::ParticleFragment(), "particles", error);
    if (!_program) return false;
    _matrixVP = glGetUniformLocation(_program, "u_MatrixVP");
    _right = glGetUniformLocation(_program, "u_CameraRight");
    _up = glGetUniformLocation(_program, "u_CameraUp");
    // Corners in triangle strip order: bottom left, bottom right, top left, top right.
    static const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_quad);
    glGenBuffers(1, &_instances);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const GLsizei stride = kFloats * sizeof(float);
    // Position with size, colour with alpha, then rotation with shape: ten floats, in the order
    // Draw writes them.
    const int sizes[] = {4, 4, 2};
    size_t offset = 0;
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a - 1], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        glVertexAttribDivisor(a, 1);
        offset += static_cast<size_t>(sizes[a - 1]);
    }
    glBindVertexArray(0);
    ParticleSystem::SetDrawn(true);
    return true;
}

// Names are zeroed, so a second call deletes nothing, and a zero _bufferFloats makes the first
// Draw after a new Init allocate storage.
void GLParticlePass::Release() {
    if (_program) glDeleteProgram(_program);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_quad) glDeleteBuffers(1, &_quad);
    if (_instances) glDeleteBuffers(1, &_instances);
    _program = _vao = _quad = _instances = 0;
    _bufferFloats = 0;
    ParticleSystem::SetDrawn(false);
}

void GLParticlePass::Draw(const Camera& cam, const Matrix4& viewProjection, RenderStats& stats) {
    _scratch.clear();
    for (const ParticleSystem* ps : RenderWorld::particleSystems()) {
        const int n = ps->liveCount();
        // The layer is a bit number in the camera's mask: layer 3 tests bit 8.
        if (n == 0 || !(cam.cullingMask() & (1 << ps->gameObject()->layer()))) continue;
        const float shape = static_cast<float>(ps->shape());
        const ParticleSystem::Particle* p = ps->particles();
        for (int i = 0; i < n; ++i) {
            // Runs from 0 at birth to 1 at the end of life. Halfway, a spark is down to 0.65 of
            // its size.
            const float t = p[i].age / p[i].lifetime;
            // Sparks shrink away; confetti keeps its size and fades at the very end.
            const float size = shape > 0.5f ? p[i].size : p[i].size * (1.f - 0.7f * t);
            // The fade applies to both shapes: full alpha until t = 0.75, then a straight drop to
            // zero; at t = 0.9 it is 0.4.
            const float alpha = p[i].color.a * std::min(1.f, (1.f - t) * 4.f);
            const float v[kFloats] = {
                p[i].position.x, p[i].position.y, p[i].position.z, size,          p[i].color.r,
                p[i].color.g,    p[i].color.b,    alpha,           p[i].rotation, shape};
            _scratch.insert(_scratch.end(), v, v + kFloats);
        }
    }
    if (_scratch.empty()) return;
    const GLsizei count = static_cast<GLsizei>(_scratch.size() / kFloats);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    // Sized by the vector's capacity and not its length, so the GL buffer grows in the same large
    // steps and is seldom reallocated.
    if (_scratch.size() > _bufferFloats) {
        _bufferFloats = _scratch.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferFloats * sizeof(float)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                    _scratch.data());
    glUseProgram(_program);
    glUniformMatrix4fv(_matrixVP, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Transform* t = cam.transform();
    glUniform3fv(_right, 1, glm::value_ptr(t->right()));
    glUniform3fv(_up, 1, glm::value_ptr(t->up()));
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by nearer solid things but write no depth: they are not sorted, and
    // would otherwise cut holes in one another. This and the blend state stay set on return.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses its own factors so that the target gathers coverage: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.particles += count;
}

}  // namespace Engine
