// Where Bullet's types are complete, for the components' owning pointers.
#include "engine/physics/BulletDelete.h"

#include <btBulletDynamicsCommon.h>

namespace Engine {

void BulletDelete::operator()(btCollisionShape* p) const {
    delete p;
}
void BulletDelete::operator()(btCollisionObject* p) const {
    delete p;
}
void BulletDelete::operator()(btCompoundShape* p) const {
    delete p;
}
void BulletDelete::operator()(btRigidBody* p) const {
    delete p;
}
void BulletDelete::operator()(btBvhTriangleMeshShape* p) const {
    delete p;
}
void BulletDelete::operator()(btTriangleIndexVertexArray* p) const {
    delete p;
}

}  // namespace Engine
