// Material files as the game loads them, textures included: a material with its shader's
// name and properties, or a placeholder after a line.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/assets/Resources.h"
#include "engine/render/Material.h"

DD_FUZZ_TARGET(Material) {
    Fuzz::ScratchAssets assets;
    assets.Write("Materials/Fuzz.json", input);
    assets.Write("Textures/Tile.png", "not an image");
    auto material = Engine::Resources::Load<Engine::Material>("Materials/Fuzz");
    if (!material) std::abort();  // a magenta one stands in for a bad one
    material->shader();
    Engine::Material copy(*material);
    (void)copy;
}
