// Image files as the game loads its textures: a texture of the image's size, or a placeholder
// after a line.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"

DD_FUZZ_TARGET(Image) {
    Fuzz::ScratchAssets assets;
    assets.Write("Textures/Fuzz.png", input);
    auto texture = Engine::Resources::Load<Engine::Texture>("Textures/Fuzz");
    if (!texture) std::abort();  // a checkerboard stands in for a bad one
    if (texture->width() < 1 || texture->height() < 1 ||
        texture->pixels().size() !=
            static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4)
        std::abort();
    texture->GetPixelBilinear(0.5f, 0.5f);
}
