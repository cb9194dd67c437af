// The six planes of a view volume, for culling boxes against a camera or a shadow map.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace Engine {

struct Frustum {
    Vector4 planes[6];  // inward normals: dot(n, p) + d >= 0 inside

    // From a view-projection matrix with GL clip space (z in [-w, w]).
    static Frustum FromMatrix(const Matrix4& viewProjection) {
        const Matrix4 m = glm::transpose(viewProjection);
        Frustum f;
        f.planes[0] = m[3] + m[0];
        f.planes[1] = m[3] - m[0];
        f.planes[2] = m[3] + m[1];
        f.planes[3] = m[3] - m[1];
        f.planes[4] = m[3] + m[2];
        f.planes[5] = m[3] - m[2];
        return f;
    }
    // False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float r = glm::dot(b.extents, glm::abs(n));
            if (glm::dot(n, b.center) + p.w < -r) return false;
        }
        return true;
    }
};

}  // namespace Engine
