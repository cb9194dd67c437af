// A font's distance-field atlas as Font draws it, and the file it is baked into ahead of time
// (tools/fontbake): drawing the fields is by far the dearest part of loading a font, so the
// game reads the baked file beside the font when its fingerprint says it was drawn from the
// same outlines with the same settings, and draws the atlas itself otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct FontAtlas {
    // One drawn glyph; glyphs without ink (the space) have none.
    struct Box {
        uint32_t codepoint = 0;
        int x = 0, y = 0, width = 0, height = 0;  // texels of the field, row 0 at the bottom
        int xoff = 0, yoff = 0;  // the bitmap's top-left corner from the pen (y down), pixels
    };

    // What the drawing depends on (Font::AtlasFingerprint): settings, charset and outlines.
    uint64_t fingerprint = 0;
    int width = 0, height = 0;
    std::vector<Box> boxes;
    std::vector<uint8_t> field;  // width * height distance values, row 0 at the bottom

    // The baked file: "DDFA", a version, the fields above (little-endian) and a checksum of
    // what precedes it.
    std::string Serialize() const;
    // False with `error` ("file: field: expected ...") when the bytes are not a whole,
    // consistent atlas file.
    static bool Parse(std::string_view bytes, std::string_view file, FontAtlas& out,
                      std::string& error);

    // 64-bit FNV-1a, for the fingerprint and the checksum.
    struct Hash {
        uint64_t value = 0xcbf29ce484222325ull;
        void Add(const void* data, size_t size) {
            const auto* p = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
        }
        void Add(int64_t v) {
            uint8_t b[8];
            for (int i = 0; i < 8; ++i)
                b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
            Add(b, 8);
        }
    };

    static constexpr const char* kExtension = ".atlas";  // beside the font, same name
    static constexpr uint32_t kVersion = 1;
    static constexpr int kMaxSide = 4096;
    static constexpr uint32_t kMaxBoxes = 4096;
};

}  // namespace Engine
