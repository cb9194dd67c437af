// Texture pixels, dirty regions and image decoding (stb_image).
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/GpuGarbage.h"

namespace Engine {

namespace {
// Rounds to the nearest step instead of truncating, so 0.5 becomes 128, and a byte read by
// GetPixel and written back through SetPixel keeps its value.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.f));
}
}  // namespace

Texture::Texture(int width, int height, const Color& fill, TextureFormat format)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {
    Fill(fill);  // makes the pixels, written once
}

Texture::Texture(int width, int height, std::vector<uint8_t> pixels, TextureFormat format)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _format(format),
      _pixels(std::move(pixels)) {
    // Makes the buffer match the stated size whatever the caller passed: a short one is padded
    // with zeros, a long one is cut. The pixel accessors index by width and height and rely on
    // this.
    _pixels.resize(static_cast<size_t>(_width) * _height * bytesPerPixel());
    Apply();
}

// Keeps the file's bytes and leaves the pixels empty until something asks for them. The size must
// come from the image's header, because DecodeNow rejects an image that decodes to another size.
Texture::Texture(Encoded, int width, int height, std::string bytes)
    : _width(width), _height(height), _encoded(std::move(bytes)) {
    Apply();
}

// The GPU handle is left at its defaults: with a shared id, both destructors would hand the same
// GPU texture to GpuGarbage. An image not yet decoded is copied as file bytes, and each copy then
// decodes on its own.
Texture::Texture(const Texture& o)
    : _name(o._name),
      _width(o._width),
      _height(o._height),
      _format(o._format),
      _pixels(o._pixels),
      _encoded(o._encoded),
      _filter(o._filter),
      _wrap(o._wrap),
      _mipmaps(o._mipmaps) {
    Apply();
}

Texture::~Texture() {
    GpuGarbage::Texture(gpu.id, gpu.generation);
}

// Const because the pixels and the file bytes are mutable: decoding only swaps one form of the
// same image for the other. With nothing left to decode it returns true, even if an earlier
// attempt failed.
bool Texture::DecodeNow(std::string& error) const {
    if (_encoded.empty()) return true;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, which the row size below depends
    // on.
    stbi_uc* img = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(_encoded.data()),
                                         static_cast<int>(_encoded.size()), &w, &h, &channels, 4);
    // Dropped before the result is checked, so a broken image is tried once and not at every
    // access to its pixels.
    _encoded.clear();
    _encoded.shrink_to_fit();
    // White goes in first, so the failure path below still leaves a buffer of the full size.
    _pixels.assign(static_cast<size_t>(_width) * _height * 4, 255);
    if (!img || w != _width || h != _height) {
        error = fmt::format("{}: not a readable image ({})", _name,
                            img ? "its size changed" : stbi_failure_reason());
        stbi_image_free(img);
        return false;
    }
    // Image files list the top row first; ours is the bottom row.
    const size_t row = static_cast<size_t>(w) * 4;
    // With a height of 4, file row 0 lands in row 3 and file row 3 in row 0.
    for (int y = 0; y < h; ++y) std::memcpy(_pixels.data() + row * (h - 1 - y), img + row * y, row);
    stbi_image_free(img);
    return true;
}

void Texture::Decode() const {
    std::string error;
    if (!DecodeNow(error)) Log::Error("{}; it is drawn white", error);
}

Color Texture::GetPixel(int x, int y) const {
    // Called for its side effect: it decodes a pending image, without which _pixels would still be
    // empty.
    pixels();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const size_t at = static_cast<size_t>(y) * _width + x;
    if (_format == TextureFormat::Alpha8) return Color(0.f, 0.f, 0.f, _pixels[at] / 255.f);
    const uint8_t* p = &_pixels[at * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.f;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (_wrap == TextureWrapMode::Repeat) {
        u -= std::floor(u);
        v -= std::floor(v);
    }
    // Pixel centres lie at half steps, hence the shift. With a width of 4, u = 0.375 gives fx = 1
    // and so exactly pixel 1, while u = 0 gives -0.5, halfway between pixel -1 and pixel 0.
    const float fx = u * _width - 0.5f, fy = v * _height - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        if (_wrap == TextureWrapMode::Repeat) {
            // The remainder of a negative number is negative in C++, so the width is added before
            // the second remainder: for width 4, -1 becomes 3. In clamp mode GetPixel pulls the
            // coordinate to the border instead.
            x = ((x % _width) + _width) % _width;
            y = ((y % _height) + _height) % _height;
        }
        return GetPixel(x, y);
    };
    const Color a = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
    const Color b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return glm::mix(a, b, ty);
}

// A position outside the image is ignored, not clamped as in GetPixel, so a brush running over the
// border does not smear along it.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Decodes a pending image first; a later decode would otherwise overwrite the new pixel.
    data();
    const size_t at = static_cast<size_t>(y) * _width + x;
    if (_format == TextureFormat::Alpha8) {
        _pixels[at] = ToByte(c.a);
        MarkDirtyRegion(x, y, 1, 1);
        return;
    }
    uint8_t* p = &_pixels[at * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    MarkDirtyRegion(x, y, 1, 1);
}

void Texture::Fill(const Color& c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    _encoded.clear();  // painted over whole: nothing of the image is left to decode
    const size_t size = static_cast<size_t>(_width) * _height * bytesPerPixel();
    // One value for every byte (an alpha mask, black, white): one pass.
    if (_format == TextureFormat::Alpha8 || (px[0] == px[1] && px[1] == px[2] && px[2] == px[3])) {
        _pixels.assign(size, px[3]);
        Apply();
        return;
    }
    _pixels.resize(size);
    uint8_t* data = _pixels.data();
    // One pixel, then the filled part copied onto the rest in doubling blocks: a few large
    // copies instead of a store per pixel (a paint canvas is a million pixels).
    std::memcpy(data, px, 4);
    // For 40 bytes the filled part grows 4, 8, 16, 32, and the last copy is cut to the remaining
    // 8. A copy is never longer than the filled part, so source and target do not overlap.
    for (size_t filled = 4; filled < size; filled *= 2)
        std::memcpy(data + filled, data, std::min(filled, size - filled));
    Apply();
}

// Keeps one bounding rectangle, not a list: marking pixels (0, 0) and (9, 9) leaves a 10 by 10
// region to upload. A region wholly outside the image changes nothing.
void Texture::MarkDirtyRegion(int x, int y, int w, int h) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (x1 <= x0 || y1 <= y0) return;
    if (!_dirty.empty()) {
        x0 = std::min(x0, _dirty.x);
        y0 = std::min(y0, _dirty.y);
        x1 = std::max(x1, _dirty.x + _dirty.width);
        y1 = std::max(y1, _dirty.y + _dirty.height);
    }
    _dirty = Rect{x0, y0, x1 - x0, y1 - y0};
}

void Texture::SetFilterMode(FilterMode f) {
    _filter = f;
    // A fresh GpuHandle starts at ~0u, so its version differs from a new texture's 0 and the
    // sampler settings count as not yet applied.
    ++_samplerVersion;
}
void Texture::SetWrapMode(TextureWrapMode w) {
    _wrap = w;
    ++_samplerVersion;
}
void Texture::SetMipmaps(bool on) {
    _mipmaps = on;
    ++_samplerVersion;
    // Unlike filter and wrap, this also marks the whole image dirty.
    Apply();
}

std::shared_ptr<Texture> Texture::FromImageMemory(const void* bytes, size_t size,
                                                  std::string_view label, std::string& error) {
    // The header now (its size, and whether it is an image at all); the pixels when needed.
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so the limit has to be tested before the cast.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h,
                               &channels) ||
        w <= 0 || h <= 0) {
        error = fmt::format("{}: not a readable image ({})", label, stbi_failure_reason());
        return nullptr;
    }
    // The constructor is private, out of reach for make_shared, hence the plain new. The bytes are
    // copied into the string, so the caller may free its buffer afterwards.
    auto t = std::shared_ptr<Texture>(
        new Texture(Encoded{}, w, h, std::string(static_cast<const char*>(bytes), size)));
    t->SetName(std::string(label));
    return t;
}

std::shared_ptr<Texture> Texture::LoadImageFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", path);
        return nullptr;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromImageMemory(bytes.data(), bytes.size(), path, error);
}

// One instance is shared by all callers, so painting on it would change it for everyone.
const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> t = [] {
        auto w = std::make_shared<Texture>(1, 1, Color(1.f));
        w->SetName("White");
        return w;
    }();
    return t;
}

}  // namespace Engine
