// One point where two colliders touch, as the collision messages report it.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

struct ContactPoint {
    Vector3 point{0.f};
    // Points away from the other collider, towards the one that receives the message.
    Vector3 normal{0.f};
    // Negative while the shapes overlap.
    float separation = 0.f;
};

}  // namespace Engine
