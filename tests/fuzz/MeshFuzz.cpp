// Mesh files as the game loads them (a primitive's name, or arrays): a mesh whose triangles
// name vertices it has and whose other arrays match them, or a placeholder after a line.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/assets/Resources.h"
#include "engine/render/Mesh.h"

DD_FUZZ_TARGET(Mesh) {
    Fuzz::ScratchAssets assets;
    assets.Write("Meshes/Fuzz.json", input);
    auto mesh = Engine::Resources::Load<Engine::Mesh>("Meshes/Fuzz");
    if (!mesh) std::abort();  // a cube stands in for a bad one
    if (mesh->triangles.size() % 3 != 0) std::abort();
    for (uint32_t index : mesh->triangles)
        if (index >= mesh->vertices.size()) std::abort();
    if (!mesh->normals.empty() && mesh->normals.size() != mesh->vertices.size()) std::abort();
    if (!mesh->uv.empty() && mesh->uv.size() != mesh->vertices.size()) std::abort();
    mesh->bounds();
}
