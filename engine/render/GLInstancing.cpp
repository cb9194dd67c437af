// Instance records and merged vertices on their way to the GPU.
#include "engine/render/GLInstancing.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GLMeshBuffers.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Where the instanced programs read their per-instance attributes (see BuiltinShaders).
constexpr GLuint kObjectToWorldAttribute = 3;  // four columns: 3 to 6
// These locations follow on from the matrix above, and Bind relies on 3 to 10 having no gap.
constexpr GLuint kNormalMatrixAttribute = 7;   // three columns: 7 to 9
constexpr GLuint kColorAttribute = 10;

// Grows `buffer` (bound to `target`) to hold `bytes`, then fills it from `data`.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    // Half as much again is reserved, so an amount that creeps up does not reallocate each time:
    // 1000 bytes reserve 1500.
    if (bytes > capacity) {
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Appends 29 floats, column by column: matrix at 0, normal matrix at 16, colour at 25. Bind uses
// the same offsets.
void GLInstanceBuffer::Add(const Matrix4& objectToWorld, const glm::mat3& normalMatrix,
                           const Vector4& color) {
    const float* m = glm::value_ptr(objectToWorld);
    const float* n = glm::value_ptr(normalMatrix);
    _data.insert(_data.end(), m, m + 16);
    _data.insert(_data.end(), n, n + 9);
    _data.insert(_data.end(), {color.x, color.y, color.z, color.w});
}

void GLInstanceBuffer::Upload() {
    // Nothing to draw, so whatever buffer exists is kept for a later pass.
    if (_data.empty()) return;
    if (!_buffer) glGenBuffers(1, &_buffer);
    Stream(GL_ARRAY_BUFFER, _buffer, _capacity, _data.data(), _data.size() * sizeof(float));
}

void GLInstanceBuffer::Bind(const Mesh& mesh, int first) {
    auto& g = mesh.gpu;
    const GLsizei stride = kFloats * sizeof(float);
    // The vertex array is kept with the mesh and built once; it reads the mesh's own vertices and
    // indices and steps attributes 3 to 10 once per instance.
    if (!g.instanceVao) {
        glGenVertexArrays(1, &g.instanceVao);
        glBindVertexArray(g.instanceVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        GLMeshBuffers::SetVertexLayout();
        for (GLuint a = kObjectToWorldAttribute; a <= kColorAttribute; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.instanceVao);
    }
    // An attribute pointer remembers the buffer bound when it is set, so the instance buffer has
    // to be bound here, after the mesh's layout is done.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // The pointers are moved on each call because the draws of a pass share one buffer. For first
    // = 2 the base is float 58, and the colour starts at byte (58 + 25) * 4 = 332.
    const size_t base = static_cast<size_t>(first) * kFloats;
    auto at = [base](size_t f) { return reinterpret_cast<void*>((base + f) * sizeof(float)); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kObjectToWorldAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(4 * c));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalMatrixAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(16 + 3 * c));
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, at(25));
}

// Zeroing the name and capacity makes the next Upload create and size a new buffer.
void GLInstanceBuffer::Release() {
    if (_buffer) glDeleteBuffers(1, &_buffer);
    _buffer = 0;
    _capacity = 0;
}

void GLMergeBuffer::Clear() {
    _vertices.clear();
    _indices.clear();
}

int GLMergeBuffer::Add(const Mesh& mesh, const Matrix4& objectToWorld,
                       const glm::mat3& normalMatrix, const Vector4& color) {
    const int first = static_cast<int>(_indices.size());
    // Indices count from the start of the merged vertices: after a mesh of 4 vertices, the
    // triangle 0, 1, 2 of the next one becomes 4, 5, 6.
    const auto base = static_cast<uint32_t>(_vertices.size() / kFloats);
    const size_t n = mesh.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = Vector3(objectToWorld * Vector4(mesh.vertices[i], 1.f));
        // Missing normals point up and missing uvs are zero, the same defaults GLMeshBuffers uses,
        // so a mesh gets the same inputs merged or alone.
        const Vector3 nn =
            normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0));
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.f);
        _vertices.insert(_vertices.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, color.x,
                                           color.y, color.z, color.w});
    }
    for (uint32_t i : mesh.triangles) _indices.push_back(base + i);
    return first;
}

void GLMergeBuffer::Upload() {
    if (_indices.empty()) return;
    if (!_vao) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        const GLsizei stride = kFloats * sizeof(float);
        // Position, normal and uv as in a single mesh, but the colour comes per vertex at the
        // location where instanced draws have it per instance.
        const GLuint attributes[] = {0, 1, 2, kColorAttribute};
        const GLint sizes[] = {3, 3, 2, 4};
        size_t offset = 0;
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(attributes[i]);
            glVertexAttribPointer(attributes[i], sizes[i], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset * sizeof(float)));
            offset += static_cast<size_t>(sizes[i]);
        }
    }
    // The index buffer binding belongs to the vertex array, so this one must be bound before the
    // indices are streamed.
    glBindVertexArray(_vao);
    Stream(GL_ARRAY_BUFFER, _vbo, _vboCapacity, _vertices.data(), _vertices.size() * sizeof(float));
    Stream(GL_ELEMENT_ARRAY_BUFFER, _ibo, _iboCapacity, _indices.data(),
           _indices.size() * sizeof(uint32_t));
    glBindVertexArray(0);
}

void GLMergeBuffer::Bind() {
    // Constant attribute values belong to the context and not to the vertex array, so they are set
    // on each Bind. The vertices are in world space already, and identity columns leave them
    // there.
    glBindVertexArray(_vao);
    // The matrices' attributes are not arrays here: every vertex reads these constants.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttrib4f(kObjectToWorldAttribute + c, c == 0, c == 1, c == 2, c == 3);
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttrib3f(kNormalMatrixAttribute + c, c == 0, c == 1, c == 2);
}

void GLMergeBuffer::Release() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    // The zeroed _vao is what tells Upload to build everything again.
    _vao = _vbo = _ibo = 0;
    _vboCapacity = _iboCapacity = 0;
}

}  // namespace Engine
