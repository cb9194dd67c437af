// Loaders of the render assets for Resources: meshes ("Meshes/<name>.json"), materials
// ("Materials/<name>.json"), textures (".png", ".jpg") and shaders ("Shaders/<name>.shader").
#pragma once

namespace Engine {

class RenderAssets {
public:
    // Done once at start-up by a static initialiser; calling it again is harmless.
    static void RegisterLoaders();
};

}  // namespace Engine
