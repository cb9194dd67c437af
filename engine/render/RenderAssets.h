// Loaders of the render assets for Resources: meshes ("Meshes/<name>.json"), materials
// ("Materials/<name>.json"), textures (".png", ".jpg") and shaders ("Shaders/<name>.shader").
// A mesh, material or texture that cannot be read is replaced by a placeholder (a cube, a
// magenta material, a magenta and black checkerboard) after one error line.
#pragma once

namespace Engine {

class RenderAssets {
public:
    // Done once at start-up by a static initialiser; calling it again is harmless.
    static void RegisterLoaders();
};

}  // namespace Engine
