// The shadow pass: fitting the light's view, culling the casters, drawing their depth.
#include "engine/render/GLShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GLMeshBuffers.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Renders the depth of the casters as seen from the light and leaves a matrix and parameters for
// the colour pass to sample it with. Render sizes the target, fits an orthographic box around the
// camera's shadowed range, gathers the casters by mesh and draws them, instanced where a mesh
// repeats. Init must have built both programs first, while the texture and framebuffer are made on
// first use. The matrix and parameters describe the latest Render call, so they are read before
// the next camera's.
bool GLShadowMap::Init(std::string& error) {
    _program = GpuProgram::Build(BuiltinShaders::ShadowVertex(), BuiltinShaders::ShadowFragment(),
                                 "shadow caster", error);
    if (!_program) return false;
    _objectToWorld = glGetUniformLocation(_program, "u_ObjectToWorld");
    _matrixVP = glGetUniformLocation(_program, "u_MatrixVP");
    _instancedProgram =
        GpuProgram::Build(BuiltinShaders::ShadowVertex(true), BuiltinShaders::ShadowFragment(),
                          "instanced shadow caster", error);
    if (!_instancedProgram) return false;
    _instancedMatrixVP = glGetUniformLocation(_instancedProgram, "u_MatrixVP");
    return true;
}

// Zeroing the size with the handles makes the next EnsureTarget build the target afresh.
void GLShadowMap::Release() {
    if (_program) glDeleteProgram(_program);
    if (_instancedProgram) glDeleteProgram(_instancedProgram);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_texture) glDeleteTextures(1, &_texture);
    _instances.Release();
    _program = _instancedProgram = _fbo = _texture = 0;
    _size = 0;
}

void GLShadowMap::EnsureTarget(int size) {
    // Storage is allocated again only when the resolution changes, under the same texture and
    // framebuffer names.
    if (_texture && _size == size) return;
    if (!_texture) glGenTextures(1, &_texture);
    if (!_fbo) glGenFramebuffers(1, &_fbo);
    _size = size;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one and returns how far it passes. GLES
    // 3.0 allows linear filtering of a depth texture only with this mode on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reads are switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Snapped to whole shadow texels so the edges don't crawl as the camera moves.
Matrix4 GLShadowMap::LightViewProjection(const Camera& cam, const Light& light,
                                         float& texelWorld) const {
    const float nearD = cam.nearClipPlane();
    // Shadows stop at the nearer of the far plane and the shadow distance, which keeps texels from
    // being spent on range that gets none.
    const float farD = std::min(cam.farClipPlane(), RenderSettings::shadowDistance());
    const Transform* t = cam.transform();
    const Quaternion rot = t->rotation();
    const Vector3 pos = t->position();
    Vector3 corners[8];
    int k = 0;
    for (float d : {nearD, farD}) {
        float hh, hw;
        if (cam.orthographic()) {
            hh = cam.orthographicSize();
        } else {
            // Half the view's height at distance d: a 60 degree field at d = 10 gives 10 *
            // tan(30°), about 5.77. An orthographic view has the same height at both distances.
            hh = d * std::tan(cam.fieldOfView() * 0.5f * Math::Deg2Rad);
        }
        hw = hh * cam.aspect();
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) corners[k++] = pos + rot * Vector3(sx * hw, sy * hh, d);
    }
    Vector3 center(0.f);
    for (const Vector3& c : corners) center += c;
    center /= 8.f;
    float radius = 0.f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
    // A sphere around the corners keeps its size as the camera turns, so the texel size holds
    // steady. Rounding up to half units absorbs small float differences: 12.3 becomes 12.5.
    radius = std::ceil(radius * 2.f) * 0.5f;
    // A light shining almost straight up or down is nearly parallel to Up, which would leave the
    // rotation undefined, so Forward takes its place.
    const Quaternion lightRot = Math::LookRotation(
        light.direction(), std::abs(light.direction().y) > 0.99f ? Math::Forward : Math::Up);
    const Matrix4 toLight = glm::mat4_cast(glm::conjugate(lightRot));
    Vector3 c = Vector3(toLight * Vector4(center, 1.f));
    // Needs _size from EnsureTarget. With radius 16 and 1024 texels a texel covers 32 / 1024 =
    // 0.03125 units, and a centre at x = 10.01 snaps to 320 texels, which is 10.0. Depth needs no
    // snapping, as it doesn't shift the texel grid.
    texelWorld = 2.f * radius / static_cast<float>(_size);
    c.x = std::floor(c.x / texelWorld) * texelWorld;
    c.y = std::floor(c.y / texelWorld) * texelWorld;
    const Matrix4 view = glm::translate(Matrix4(1.f), -c) * toLight;
    // Casters behind the visible range still throw shadows into it.
    const Matrix4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - 60.f, radius);
    return proj * view;
}

void GLShadowMap::Render(const Camera& cam, const Light& light, GLMeshBuffers& meshes,
                         bool instancing, RenderStats& stats) {
    EnsureTarget(RenderSettings::shadowResolution());
    float texelWorld = 0.f;
    const Matrix4 lightVP = LightViewProjection(cam, light, texelWorld);
    _visible.clear();
    // Culls against the light's box and not the camera's view, so casters off screen still count.
    // The camera's layer mask applies all the same.
    RenderWorld::Cull(cam.cullingMask(), Frustum::FromMatrix(lightVP), _visible);
    // By mesh: each mesh's casters in one instanced draw.
    _casters.clear();
    for (const MeshRenderer* r : _visible) {
        if (!r->castShadows()) continue;
        // The first material alone decides whether the whole renderer casts.
        const Material* m = r->sharedMaterials()[0].get();
        if (!m || !m->shader() || !m->shader()->castsShadows()) continue;
        if (!meshes.Ensure(*r->mesh())) continue;
        _casters.push_back({reinterpret_cast<uintptr_t>(r->mesh().get()), r->creationOrder(), r});
    }
    // Sorting by mesh address brings equal meshes together, and creation order keeps the order
    // within a mesh repeatable.
    std::sort(_casters.begin(), _casters.end(), [](const Caster& a, const Caster& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.order < b.order;
    });
    // A run of one mesh's casters: all of them, or (without instancing) one.
    auto runEnd = [this, instancing](size_t i) {
        size_t j = i + 1;
        while (instancing && j < _casters.size() && _casters[j].mesh == _casters[i].mesh) ++j;
        return j;
    };
    // Records are added in the order the draw loop below walks the runs, and single casters add
    // none. Runs of 3, 1 and 2 give records 0 to 2 and 3 to 4, so the last run starts at instance
    // 3.
    _instances.Clear();
    for (size_t i = 0, j; i < _casters.size(); i = j) {
        j = runEnd(i);
        if (j - i < 2) continue;
        // Only depth is drawn, so the normal matrix and colour are fillers for the shared record
        // layout.
        for (size_t k = i; k < j; ++k)
            _instances.Add(_casters[k].renderer->renderMatrix(), glm::mat3(1.f), Vector4(0.f));
    }
    _instances.Upload();

    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _size, _size);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // single-sided planes and quads cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces don't
    // shadow themselves.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(_instancedProgram);
    // Each program stores its own uniforms, so both get the matrix before the loop starts
    // switching between them.
    glUniformMatrix4fv(_instancedMatrixVP, 1, GL_FALSE, glm::value_ptr(lightVP));
    glUseProgram(_program);
    glUniformMatrix4fv(_matrixVP, 1, GL_FALSE, glm::value_ptr(lightVP));
    GLuint current = _program;
    int instance = 0;
    for (size_t i = 0, j; i < _casters.size(); i = j) {
        j = runEnd(i);
        const Mesh& mesh = *_casters[i].renderer->mesh();
        const auto n = static_cast<GLsizei>(j - i);
        const GLuint program = n > 1 ? _instancedProgram : _program;
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        if (n > 1) {
            _instances.Bind(mesh, instance);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.gpu.indexCount, GL_UNSIGNED_INT, nullptr, n);
            instance += n;
        } else {
            glBindVertexArray(mesh.gpu.vao);
            glUniformMatrix4fv(_objectToWorld, 1, GL_FALSE,
                               glm::value_ptr(_casters[i].renderer->renderMatrix()));
            glDrawElements(GL_TRIANGLES, mesh.gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        ++stats.shadowDrawCalls;
        stats.shadowTriangles += mesh.gpu.indexCount / 3 * n;
    }
    // The colour pass doesn't set polygon offset, so leaving it on would shift the scene's depth
    // too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Maps clip space from -1..1 to the 0..1 of texture coordinates and depth: -1 becomes 0 and 1
    // becomes 1. The constructor takes columns, so the last four values are the translation.
    const Matrix4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.f);
    _matrix = bias * lightVP;
    // Holds the strength, the size of a texel in texture coordinates and, last, one and a half
    // texels in world units: 0.03125 * 1.5 = 0.046875.
    _params =
        Vector4(light.shadowStrength(), 1.f / static_cast<float>(_size), 1.f, texelWorld * 1.5f);
}

}  // namespace Engine
