// The first thing a ray or sphere cast met.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;  // along the cast, from its origin
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's transform
    Rigidbody* rigidbody = nullptr;
    // Mesh colliders only: the triangle hit and the texture coordinate there (from the
    // mesh's uv); -1 and (0, 0) elsewhere.
    int triangleIndex = -1;
    Vector2 textureCoord{0.f};
};

}  // namespace Engine
