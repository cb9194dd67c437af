#include "engine/render/GpuTexture.h"

#include <GLES3/gl3.h>

#include "engine/render/GpuGarbage.h"
#include "engine/render/Texture.h"

namespace Engine {

unsigned GpuTexture::Bind(const Texture& t) {
    const unsigned generation = GpuGarbage::generation();
    auto& g = t.gpu;
    if (g.generation != generation) g = Texture::GpuHandle{};
    const bool fresh = !g.id || g.width != t.width() || g.height != t.height();
    if (!g.id) {
        glGenTextures(1, &g.id);
        g.generation = generation;
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    const auto& dirty = t.dirtyRegion();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.pixels().data());
        g.width = t.width();
        g.height = t.height();
        g.samplerVersion = ~0u;
    } else if (!dirty.empty()) {
        // Only the changed rectangle: rows of the full image, skipped to the region.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, dirty.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, dirty.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x, dirty.y, dirty.width, dirty.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, t.pixels().data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    if ((fresh || !dirty.empty()) && t.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    if (fresh || !dirty.empty()) const_cast<Texture&>(t).ClearDirty();
    if (g.samplerVersion != t.samplerVersion()) {
        g.samplerVersion = t.samplerVersion();
        const bool linear = t.filterMode() == FilterMode::Bilinear;
        const GLint minf = t.mipmaps()
                               ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST);
        if (t.mipmaps() && fresh == false && dirty.empty()) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minf);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

}  // namespace Engine
