// The main light's shadow map for the GL renderer: a depth texture drawn from an
// orthographic light view fitted around the part of the camera's view that gets shadows.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GLInstancing.h"

namespace Engine {

class Camera;
class GLMeshBuffers;
class Light;
class MeshRenderer;
struct RenderStats;

class GLShadowMap {
public:
    bool Init(std::string& error);
    void Release();

    // Draws the casters `cam` may see shadows of (those in the light's view volume) into the
    // map, sized by the render settings: one instanced draw per mesh. Leaves the map's
    // framebuffer bound.
    void Render(const Camera& cam, const Light& light, GLMeshBuffers& meshes, bool instancing,
                RenderStats& stats);

    GLuint texture() const { return _texture; }
    // World to shadow-map texture coordinates and depth, as of the last Render.
    const Matrix4& matrix() const { return _matrix; }
    // The lit shaders' u_ShadowParams: strength, one texel in uv, 1, the normal offset.
    const Vector4& params() const { return _params; }

private:
    void EnsureTarget(int size);
    Matrix4 LightViewProjection(const Camera& cam, const Light& light, float& texelWorld) const;

    struct Caster {
        uintptr_t mesh;
        uint64_t order;  // creation order: the same list every run
        const MeshRenderer* renderer;
    };

    GLuint _program = 0, _instancedProgram = 0;
    GLint _objectToWorld = -1, _matrixVP = -1, _instancedMatrixVP = -1;
    GLuint _fbo = 0, _texture = 0;
    int _size = 0;
    std::vector<MeshRenderer*> _visible;
    std::vector<Caster> _casters;
    GLInstanceBuffer _instances;
    Matrix4 _matrix{1.f};
    Vector4 _params{0.f};
};

}  // namespace Engine
