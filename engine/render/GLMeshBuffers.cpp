// Mesh uploads: the interleaved vertex buffer, the index buffer and their vertex array.
#include "engine/render/GLMeshBuffers.h"

#include <GLES3/gl3.h>

#include "engine/render/Mesh.h"

namespace Engine {

// Keeps a mesh's GPU copy in step with its data and tells the caller whether there is anything to
// draw. The handle stored on the mesh carries the context generation and data version it was made
// for; a matching pair returns at once. Otherwise the vertices are interleaved in _scratch and
// both buffers are filled anew.
bool GLMeshBuffers::Ensure(const Mesh& mesh) {
    auto& g = mesh.gpu;
    // Names from another context mean nothing in this one, so the handle is simply reset.
    if (g.generation != _generation) g = Mesh::GpuHandle{};
    if (g.vao && g.version == mesh.version) return g.indexCount > 0;
    if (!mesh.Validate().empty() || mesh.vertices.empty()) {
        g.version = mesh.version;
        g.indexCount = 0;
        return false;
    }
    // Names are made once and only their contents replaced later, so the instanced vertex array
    // built on these buffers stays valid.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        g.generation = _generation;
    }
    const size_t n = mesh.vertices.size();
    _scratch.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &_scratch[i * 8];
        const Vector3& p = mesh.vertices[i];
        const Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.f);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x,
        v[7] = uv.y;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                 _scratch.data(), GL_STATIC_DRAW);
    // Recorded in the bound vertex array, which is why that is bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
                 mesh.triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.version = mesh.version;
    g.indexCount = static_cast<int>(mesh.triangles.size());
    return g.indexCount > 0;
}

}  // namespace Engine
