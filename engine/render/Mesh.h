// Triangle mesh data on the CPU: what the renderer uploads and what a mesh collider reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle

    // Bumped whenever the data changes, so GPU buffers and colliders know to rebuild.
    unsigned version = 0;
    void MarkChanged() { ++version; }
};

}  // namespace Engine
