// A collider made of a mesh's triangles. Ray hits on it carry the triangle and the texture
// coordinate there. On a rigidbody it moves with the body but does not steer it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace Engine {

class MeshRenderer;

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Without a mesh of its own the collider takes its object's MeshRenderer's mesh. It
    // follows later changes of the mesh (its version) at the next step.
    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh.shared(); }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // The texture coordinate at a point (in the object's local space) on a triangle of the
    // mesh as the collider last read it; false without uv data or for a bad index.
    bool TextureCoordAt(int triangleIndex, const Vector3& localPoint, Vector2& uv) const;
    // A triangle's corners in the object's local space, as the collider last read them.
    bool Triangle(int triangleIndex, Vector3& a, Vector3& b, Vector3& c) const;

protected:
    bool BuildShape(const Vector3& lossyScale) override;
    bool ShapeOutdated() const override;

private:
    DD_FIELDS(MeshCollider)
    std::shared_ptr<Mesh> SourceMesh() const;
    const MeshRenderer* Renderer() const;
    bool ReadMesh();

    AssetRef<Mesh> _mesh;
    mutable Ref<MeshRenderer> _renderer;  // the object's, once found
    std::shared_ptr<Mesh> _builtFrom;     // held, so that a new mesh never reuses its address
    unsigned _builtVersion = 0;
    std::vector<float> _vertices;  // x, y, z per vertex: Bullet reads these in place
    std::vector<int> _indices;
    std::vector<Vector2> _uv;
    BulletPtr<btTriangleIndexVertexArray> _triangles;
    BulletPtr<btBvhTriangleMeshShape> _bvh;
};

}  // namespace Engine
