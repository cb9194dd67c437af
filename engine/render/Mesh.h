// Triangle mesh data on the CPU: what the renderer uploads and what a mesh collider reads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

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

    Mesh() = default;
    Mesh(const Mesh& other);  // the data, not the GPU buffers
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // Local-space box around the vertices (recomputed when the version changes).
    const Bounds& bounds() const;
    // Smooth normals from the triangles (for meshes read without normals).
    void RecalculateNormals();
    // An empty string when the arrays fit together, else what is wrong.
    std::string Validate() const;

    // Primitives of the designers' tools: a 1-unit cube, a sphere of diameter 1, a cylinder
    // and a capsule 2 high and 1 wide, a 10 x 10 plane facing up, a 1 x 1 quad facing -z.
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateSphere(int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> CreateCylinder(int segments = 24);
    static std::shared_ptr<Mesh> CreateCapsule(int segments = 24, int rings = 12);
    static std::shared_ptr<Mesh> CreatePlane(int cells = 10);
    static std::shared_ptr<Mesh> CreateQuad();
    // "Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"; null for other names.
    static std::shared_ptr<Mesh> CreatePrimitive(std::string_view primitiveName);

    // A mesh file: JSON {"vertices": [[x,y,z]...], "normals": [...], "uv": [[u,v]...],
    // "triangles": [i, ...]}. Null and `error` (naming `file` and the field) when bad.
    static std::shared_ptr<Mesh> FromJson(std::string_view text, std::string_view file,
                                          std::string& error);

    // GPU buffers, owned by the renderer; zero when never uploaded.
    struct GpuHandle {
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned instanceVao = 0;  // the same buffers, with per-instance attributes beside
        unsigned version = ~0u;
        unsigned generation = 0;  // the GL context the buffers belong to
        int indexCount = 0;
    };
    mutable GpuHandle gpu;

private:
    mutable Bounds _bounds;
    mutable unsigned _boundsVersion = ~0u;
    mutable size_t _boundsCount = ~size_t(0);
};

}  // namespace Engine
