// Deletes Bullet objects held by the physics components, whose headers name Bullet's types
// without including Bullet.
#pragma once
#include <memory>

class btBvhTriangleMeshShape;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTriangleIndexVertexArray;

namespace Engine {

struct BulletDelete {
    void operator()(btCollisionShape* p) const;
    void operator()(btCollisionObject* p) const;
    void operator()(btCompoundShape* p) const;
    void operator()(btRigidBody* p) const;
    void operator()(btBvhTriangleMeshShape* p) const;
    void operator()(btTriangleIndexVertexArray* p) const;
};

template <class T>
using BulletPtr = std::unique_ptr<T, BulletDelete>;

}  // namespace Engine
