// The GPU copy of a Texture, shared by every renderer through the texture's handle:
// uploaded whole when new or resized, else only its dirty rectangle.
#pragma once

namespace Engine {

class Texture;

class GpuTexture {
public:
    // Binds the texture to GL_TEXTURE_2D of the active unit, uploading what changed.
    // Needs a current GL context; returns the GL texture name.
    static unsigned Bind(const Texture& texture);
};

}  // namespace Engine
