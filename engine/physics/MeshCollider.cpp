// The mesh collider: a copy of the mesh's triangles in a Bullet BVH, scaled in place with the
// object, and the mesh's uv for texture coordinates at hits.
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

using namespace BulletConvert;

// Keeps its own copy of a mesh's vertices, indices and uv, and builds the Bullet triangle shape on
// top of it. ShapeOutdated compares the current source mesh and its version with what was last
// read; BuildShape then either rereads everything through ReadMesh or only changes the scale.
// Bullet keeps pointers into the copied arrays, so these may change only while no Bullet object
// refers to them. Triangle and TextureCoordAt answer from the same copy, so a triangle index from
// a hit fits it even when the mesh has changed since.
DD_COMPONENT(MeshCollider) {
    f.Base<Collider>();
    f.Field("mesh", &MeshCollider::_mesh);
}

MeshCollider::MeshCollider() : Collider(ShapeKind::Mesh) {}

// _shape lives in the base class, whose members are destroyed after this class's, so it has to be
// released by hand first.
MeshCollider::~MeshCollider() {
    // The scaled shape refers to the BVH, which refers to the triangle arrays.
    _shape.reset();
    _bvh.reset();
    _triangles.reset();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = AssetRef<Mesh>(std::move(mesh));
    ShapeChanged();
}

std::shared_ptr<Mesh> MeshCollider::SourceMesh() const {
    // A mesh of its own wins over the renderer's; null when there is neither.
    if (_mesh) return _mesh.shared();
    const MeshRenderer* renderer = Renderer();
    return renderer ? renderer->mesh() : nullptr;
}

// While the object has no renderer nothing is cached, so one added later is still found.
const MeshRenderer* MeshCollider::Renderer() const {
    // Looked up again only once the one found is gone: this is asked at every sync.
    if (!_renderer && gameObject()) _renderer = gameObject()->GetComponent<MeshRenderer>();
    return _renderer.get();
}

bool MeshCollider::ShapeOutdated() const {
    const MeshRenderer* renderer = _mesh ? nullptr : Renderer();
    const Mesh* source = _mesh ? _mesh.shared().get() : renderer ? renderer->mesh().get() : nullptr;
    // Identity first, then version: built at version 3 with the mesh now at 4 is outdated. No
    // source now and none then counts as up to date.
    return source != _builtFrom.get() || (source && source->version != _builtVersion);
}

bool MeshCollider::ReadMesh() {
    // Recorded before the checks, so a rejected mesh does not count as outdated until it is
    // replaced or its version changes.
    _builtFrom = SourceMesh();
    _builtVersion = _builtFrom ? _builtFrom->version : 0;
    // Emptied before any return: after a failure Triangle and TextureCoordAt find no data and
    // return false.
    _vertices.clear();
    _indices.clear();
    _uv.clear();
    if (!_builtFrom) return false;
    const Mesh& m = *_builtFrom;
    const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
    if (m.triangles.empty() || m.vertices.empty()) {
        Log::Warning("Mesh collider on '{}': mesh '{}' has no triangles", owner, m.name);
        return false;
    }
    if (m.triangles.size() % 3 != 0) {
        Log::Error("Mesh collider on '{}': mesh '{}' has {} triangle indices, not a multiple of 3",
                   owner, m.name, m.triangles.size());
        return false;
    }
    // Bullet and Triangle use these indices without checking them. With 4 vertices the highest
    // index allowed is 3.
    for (size_t i = 0; i < m.triangles.size(); ++i)
        if (m.triangles[i] >= m.vertices.size()) {
            Log::Error(
                "Mesh collider on '{}': mesh '{}' triangles[{}] = {} is beyond its {} vertices",
                owner, m.name, i, m.triangles[i], m.vertices.size());
            return false;
        }
    _vertices.reserve(m.vertices.size() * 3);
    for (const Vector3& v : m.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("Mesh collider on '{}': mesh '{}' has a vertex that is not a finite number",
                       owner, m.name);
            _vertices.clear();
            return false;
        }
        _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
    }
    _indices.assign(m.triangles.begin(), m.triangles.end());
    // Uv that does not match the vertices one to one is left out; the collider still works, only
    // without texture coordinates.
    if (m.uv.size() == m.vertices.size()) _uv = m.uv;
    return true;
}

bool MeshCollider::BuildShape(const Vector3& lossyScale) {
    if (ShapeOutdated() || !_shape) {
        // Released before ReadMesh, which clears and refills the arrays the old Bullet objects
        // point into.
        _shape.reset();
        _bvh.reset();
        _triangles.reset();
        if (!ReadMesh()) return false;
        // Only pointers, counts and strides are passed: a quad has 6 indices for 2 triangles and
        // 12 floats for 4 vertices.
        _triangles.reset(new btTriangleIndexVertexArray(
            static_cast<int>(_indices.size() / 3), _indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(_vertices.size() / 3),
            _vertices.data(), static_cast<int>(3 * sizeof(float))));
        _bvh.reset(new btBvhTriangleMeshShape(_triangles.get(), true));
        // The BVH stays unscaled and the wrapper holds the scale, so a later change of scale needs
        // no new BVH.
        _shape.reset(new btScaledBvhTriangleMeshShape(_bvh.get(), ToBt(lossyScale)));
        return true;
    }
    _shape->setLocalScaling(ToBt(lossyScale));
    return true;
}

bool MeshCollider::TextureCoordAt(int triangleIndex, const Vector3& p, Vector2& uv) const {
    Vector3 a, b, c;
    if (_uv.empty() || !Triangle(triangleIndex, a, b, c)) return false;
    const size_t t = static_cast<size_t>(triangleIndex) * 3;
    const int i0 = _indices[t], i1 = _indices[t + 1], i2 = _indices[t + 2];
    // Barycentric coordinates of p projected onto the triangle's plane.
    const Vector3 e0 = b - a, e1 = c - a, e2 = p - a;
    const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(e2, e0), d21 = glm::dot(e2, e1);
    // Zero when the corners lie on one line, where the weights are undefined.
    const float denom = d00 * d11 - d01 * d01;
    if (std::abs(denom) < 1e-20f) return false;
    float v = (d11 * d20 - d01 * d21) / denom;
    float w = (d00 * d21 - d01 * d20) / denom;
    // Keeps the weights within 0 to 1 and their sum at 1 for a point slightly outside: v 0.7 and w
    // 0.4 become 0.7 and 0.3, leaving u at 0.
    v = std::clamp(v, 0.f, 1.f);
    w = std::clamp(w, 0.f, 1.f - v);
    const float u = 1.f - v - w;
    uv = _uv[static_cast<size_t>(i0)] * u + _uv[static_cast<size_t>(i1)] * v +
         _uv[static_cast<size_t>(i2)] * w;
    return true;
}

bool MeshCollider::Triangle(int triangleIndex, Vector3& a, Vector3& b, Vector3& c) const {
    // Widened before multiplying, so a large index cannot overflow int. With 6 indices, triangle 1
    // ends at 5 and passes; triangle 2 would end at 8 and is refused.
    if (triangleIndex < 0 || static_cast<size_t>(triangleIndex) * 3 + 2 >= _indices.size())
        return false;
    const size_t t = static_cast<size_t>(triangleIndex) * 3;
    auto vertex = [this](int i) {
        const size_t k = static_cast<size_t>(i) * 3;
        return Vector3(_vertices[k], _vertices[k + 1], _vertices[k + 2]);
    };
    a = vertex(_indices[t]);
    b = vertex(_indices[t + 1]);
    c = vertex(_indices[t + 2]);
    return true;
}

}  // namespace Engine
