// What instanced and merged draws read for the GL renderer.
//
// GLInstanceBuffer: one record per instance (object-to-world matrix, normal matrix, main
// colour) for every instanced draw of a pass, uploaded in one go; a mesh's instanced vertex
// array reads the records of one draw from their place in the buffer.
//
// GLMergeBuffer: small meshes of different shapes drawn as one, their vertices moved into
// world space (normal and colour with them) on the CPU; the instanced program draws them
// with identity matrices in place of the per-instance ones.
//
// Neither allocates once its arrays have grown to what a frame needs.
#pragma once
#include <GLES3/gl3.h>

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Mesh;

class GLInstanceBuffer {
public:
    void Clear() { _data.clear(); }
    int count() const { return static_cast<int>(_data.size() / kFloats); }
    void Add(const Matrix4& objectToWorld, const glm::mat3& normalMatrix, const Vector4& color);
    // Once per pass, after the last Add and before the first draw.
    void Upload();
    // Binds the instanced vertex array of `mesh` (uploaded already) reading records from
    // `first` on.
    void Bind(const Mesh& mesh, int first);
    void Release();

private:
    static constexpr int kFloats = 16 + 9 + 4;
    GLuint _buffer = 0;
    size_t _capacity = 0;  // bytes the GL buffer holds
    std::vector<float> _data;
};

class GLMergeBuffer {
public:
    // At most this many vertices for a mesh to be merged.
    static constexpr size_t kMaxVertices = 256;

    void Clear();
    // Appends `mesh` moved into world space; returns the first of its indices.
    int Add(const Mesh& mesh, const Matrix4& objectToWorld, const glm::mat3& normalMatrix,
            const Vector4& color);
    int indexCount() const { return static_cast<int>(_indices.size()); }
    void Upload();
    // Binds the merged vertex array and sets the instance attributes to identity matrices.
    void Bind();
    void Release();

private:
    static constexpr int kFloats = 3 + 3 + 2 + 4;  // position, normal, uv, colour
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    size_t _vboCapacity = 0, _iboCapacity = 0;  // bytes
    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
