#include "engine/render/GpuTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/GpuGarbage.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

// The mip levels below the base, each the 2 x 2 average of the one above (edge texels
// repeated where a size is odd), made on the CPU: a software GL (Mesa's llvmpipe) builds
// mipmaps by drawing, and compiles a shader for that per texture shape, 70-90 ms each at
// start. The average is taken as that rasteriser blends: each pair of a row, then the two
// rows, rounding halves up at each step, so the pictures stay the same to the byte.
// The GL formats of a texture's pixels: RGBA, or an alpha channel alone (sampled as black).
struct Formats {
    GLint internal;
    GLenum format;
};
Formats FormatsOf(const Texture& t) {
    if (t.format() == TextureFormat::Alpha8) return {GL_ALPHA, GL_ALPHA};
    return {GL_RGBA8, GL_RGBA};
}

void UploadMipmaps(const Texture& t) {
    std::vector<uint8_t> above(t.pixels()), below;
    int w = t.width(), h = t.height();
    const int n = t.bytesPerPixel();
    const Formats f = FormatsOf(t);
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        below.resize(static_cast<size_t>(nw) * nh * n);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const uint8_t* a = &above[(static_cast<size_t>(y0) * w + x0) * n];
                const uint8_t* b = &above[(static_cast<size_t>(y0) * w + x1) * n];
                const uint8_t* c = &above[(static_cast<size_t>(y1) * w + x0) * n];
                const uint8_t* d = &above[(static_cast<size_t>(y1) * w + x1) * n];
                uint8_t* out = &below[(static_cast<size_t>(y) * nw + x) * n];
                for (int k = 0; k < n; ++k) {
                    const int top = (a[k] + b[k] + 1) >> 1, bottom = (c[k] + d[k] + 1) >> 1;
                    out[k] = static_cast<uint8_t>((top + bottom + 1) >> 1);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, f.internal, nw, nh, 0, f.format, GL_UNSIGNED_BYTE,
                     below.data());
        above.swap(below);
        w = nw;
        h = nh;
    }
}

}  // namespace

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
        const Formats f = FormatsOf(t);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, t.width(), t.height(), 0, f.format,
                     GL_UNSIGNED_BYTE, t.pixels().data());
        g.width = t.width();
        g.height = t.height();
        g.samplerVersion = ~0u;
    } else if (!dirty.empty()) {
        // Only the changed rectangle: rows of the full image, skipped to the region.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, dirty.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, dirty.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x, dirty.y, dirty.width, dirty.height,
                        FormatsOf(t).format, GL_UNSIGNED_BYTE, t.pixels().data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    if ((fresh || !dirty.empty()) && t.mipmaps()) UploadMipmaps(t);
    if (fresh || !dirty.empty()) const_cast<Texture&>(t).ClearDirty();
    if (g.samplerVersion != t.samplerVersion()) {
        g.samplerVersion = t.samplerVersion();
        const bool linear = t.filterMode() == FilterMode::Bilinear;
        const GLint minf = t.mipmaps()
                               ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST);
        if (t.mipmaps() && fresh == false && dirty.empty()) UploadMipmaps(t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minf);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

}  // namespace Engine
