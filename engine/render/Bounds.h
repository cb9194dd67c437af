// An axis-aligned box, as a centre and half-extents: mesh bounds and culling.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(center, 1.f));
        const glm::mat3 r(m);
        const Vector3 e =
            glm::abs(r[0]) * extents.x + glm::abs(r[1]) * extents.y + glm::abs(r[2]) * extents.z;
        return Bounds{c, e};
    }
};

}  // namespace Engine
