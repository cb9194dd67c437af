// The main light's shadow map for the GL renderer: a depth texture drawn from an
// orthographic light view fitted around the part of the camera's view that gets shadows.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"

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

    // Draws the casters `cam` may see shadows of into the map (sized by the render
    // settings). Leaves the map's framebuffer bound.
    void Render(const Camera& cam, const Light& light, GLMeshBuffers& meshes, RenderStats& stats);

    GLuint texture() const { return _texture; }
    // World to shadow-map texture coordinates and depth, as of the last Render.
    const Matrix4& matrix() const { return _matrix; }
    // The lit shaders' u_ShadowParams: strength, one texel in uv, 1, the normal offset.
    const Vector4& params() const { return _params; }

private:
    void EnsureTarget(int size);
    Matrix4 LightViewProjection(const Camera& cam, const Light& light, float& texelWorld) const;

    GLuint _program = 0;
    GLint _objectToWorld = -1, _matrixVP = -1;
    GLuint _fbo = 0, _texture = 0;
    int _size = 0;
    std::vector<MeshRenderer*> _casters;
    Matrix4 _matrix{1.f};
    Vector4 _params{0.f};
};

}  // namespace Engine
