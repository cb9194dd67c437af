// An image kept on the CPU (painting reads and writes it) and mirrored on the GPU: RGBA8, or
// one alpha byte per pixel (a paint mask; it samples as black with that alpha).
// Row 0 is the bottom row, so texture coordinate (0, 0) is the bottom-left pixel.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class TextureFormat { RGBA8, Alpha8 };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    Texture(int width, int height, const Color& fill = Color(1.f),
            TextureFormat format = TextureFormat::RGBA8);
    // Takes `pixels` as they are (width * height * bytes per pixel, bottom row first).
    Texture(int width, int height, std::vector<uint8_t> pixels,
            TextureFormat format = TextureFormat::RGBA8);
    Texture(const Texture& other);  // the pixels, not the GPU copy
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int width() const { return _width; }
    int height() const { return _height; }

    TextureFormat format() const { return _format; }
    int bytesPerPixel() const { return _format == TextureFormat::Alpha8 ? 1 : 4; }
    // width * height * bytesPerPixel() bytes, bottom row first. An image read from a file is
    // decoded the first time its pixels are asked for (headless, nothing ever asks).
    const std::vector<uint8_t>& pixels() const {
        if (!_encoded.empty()) Decode();
        return _pixels;
    }
    uint8_t* data() {
        if (!_encoded.empty()) Decode();
        return _pixels.data();
    }
    Color GetPixel(int x, int y) const;  // clamped to the image
    // Texture coordinates in [0, 1], filtered bilinearly, wrapped or clamped by wrapMode.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& c);  // marks the pixel dirty
    void Fill(const Color& c);

    // Only the changed part goes to the GPU: the union of the regions marked since the
    // last upload (clipped to the image).
    void MarkDirtyRegion(int x, int y, int w, int h);
    void Apply() { MarkDirtyRegion(0, 0, _width, _height); }
    const Rect& dirtyRegion() const { return _dirty; }
    void ClearDirty() { _dirty = Rect{}; }

    FilterMode filterMode() const { return _filter; }
    void SetFilterMode(FilterMode f);
    TextureWrapMode wrapMode() const { return _wrap; }
    void SetWrapMode(TextureWrapMode w);
    // Mipmaps look better on distant floors; painted textures turn them off to keep
    // sub-rectangle uploads cheap.
    bool mipmaps() const { return _mipmaps; }
    void SetMipmaps(bool on);
    unsigned samplerVersion() const { return _samplerVersion; }

    // PNG (or any format stb_image reads). Null and `error` (naming `label`) when its header
    // is bad; a body that does not decode is said once when the pixels are first needed, and
    // the image is white then.
    static std::shared_ptr<Texture> FromImageMemory(const void* bytes, size_t size,
                                                    std::string_view label, std::string& error);
    static std::shared_ptr<Texture> LoadImageFile(const std::string& path, std::string& error);
    // One white pixel: what an unset texture property samples.
    static const std::shared_ptr<Texture>& white();

    // The GPU copy, owned by the renderer.
    struct GpuHandle {
        unsigned id = 0;
        unsigned generation = 0;
        unsigned samplerVersion = ~0u;
        int width = 0, height = 0;
    };
    mutable GpuHandle gpu;

    // Decodes an image read from a file now; false and `error` when it does not decode.
    bool DecodeNow(std::string& error) const;

private:
    struct Encoded {};
    Texture(Encoded, int width, int height, std::string bytes);
    void Decode() const;

    std::string _name;
    int _width, _height;
    TextureFormat _format = TextureFormat::RGBA8;
    mutable std::vector<uint8_t> _pixels;
    mutable std::string _encoded;  // the image file, until its pixels are first needed
    Rect _dirty;
    FilterMode _filter = FilterMode::Bilinear;
    TextureWrapMode _wrap = TextureWrapMode::Repeat;
    bool _mipmaps = true;
    unsigned _samplerVersion = 0;
};

}  // namespace Engine
