// Conversions between the engine's vector types and Bullet's, for the physics sources only
// (the rest of the engine and the game never see Bullet headers).
#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace Engine::BulletConvert {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vector3 ToVec(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion ToQuat(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace Engine::BulletConvert
