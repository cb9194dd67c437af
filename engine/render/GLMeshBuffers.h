// GPU copies of meshes for the GL renderer: a vertex array per mesh (position, normal, uv
// interleaved; 32-bit indices), uploaded again when the mesh's data changes.
#pragma once
#include <vector>

namespace Engine {

class Mesh;

class GLMeshBuffers {
public:
    // The GL context the copies belong to: handles of another one are made anew.
    void SetGeneration(unsigned generation) { _generation = generation; }
    // Uploads `mesh` if its copy is missing or stale; false when there is nothing to draw
    // (no triangles, or data that does not fit together).
    bool Ensure(const Mesh& mesh);

private:
    unsigned _generation = 0;
    std::vector<float> _scratch;  // interleaved vertices on their way up (only grows)
};

}  // namespace Engine
