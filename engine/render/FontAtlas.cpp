// Writing and reading the baked atlas file.
#include "engine/render/FontAtlas.h"

#include <cstring>

#include <fmt/format.h>

namespace Engine {

namespace {

// Turns an atlas into one flat little-endian byte string and back. Serialize writes header, boxes,
// field and then a hash of all those bytes; Parse walks the same order, so a change to one layout
// needs the matching change in the other. Parse checks magic, version and limits first, then the
// exact length, then the hash, and only then decodes boxes and texels. It fills a local atlas and
// moves it out at the end, so a failed read leaves the caller's atlas as it was.
constexpr char kMagic[4] = {'D', 'D', 'F', 'A'};
// Magic, version, fingerprint, width, height and glyph count: 28 bytes.
constexpr size_t kHeaderSize = 4 + 4 + 8 + 4 + 4 + 4;
constexpr size_t kBoxSize = 4 + 6 * 2;
constexpr size_t kChecksumSize = 8;

void Put(std::string& out, uint64_t v, int bytes) {
    // Shifting instead of copying memory gives the same file on any host byte order: 258 in 4
    // bytes becomes 02 01 00 00.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads little-endian integers from the file's bytes; the caller checks the size first.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    uint64_t Unsigned(int size) {
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
                 << (8 * i);
        at += static_cast<size_t>(size);
        return v;
    }
    // The detour through 16 bits restores the sign: FE FF reads as 65534 and becomes -2.
    int Signed16() { return static_cast<int16_t>(static_cast<uint16_t>(Unsigned(2))); }
};

}  // namespace

std::string FontAtlas::Serialize() const {
    std::string out;
    out.reserve(kHeaderSize + boxes.size() * kBoxSize + field.size() + kChecksumSize);
    out.append(kMagic, 4);
    Put(out, kVersion, 4);
    Put(out, fingerprint, 8);
    Put(out, static_cast<uint32_t>(width), 4);
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, boxes.size(), 4);
    for (const Box& b : boxes) {
        Put(out, b.codepoint, 4);
        // Offsets may be negative, so they are stored as 16-bit two's complement, which Signed16
        // undoes.
        for (int v : {b.x, b.y, b.width, b.height, b.xoff, b.yoff})
            Put(out, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
    out.append(reinterpret_cast<const char*>(field.data()), field.size());
    Hash checksum;
    checksum.Add(out.data(), out.size());
    Put(out, checksum.value, 8);
    return out;
}

bool FontAtlas::Parse(std::string_view bytes, std::string_view file, FontAtlas& out,
                      std::string& error) {
    auto fail = [&](std::string_view field, const std::string& what) {
        error = fmt::format("{}: {}: {}", file, field, what);
        return false;
    };
    if (bytes.size() < kHeaderSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return fail("header",
                    "expected a baked font atlas (\"DDFA\"), the file is too short or "
                    "another kind");
    // Starts behind the magic, which is already compared.
    Reader r{bytes, 4};
    const uint64_t version = r.Unsigned(4);
    if (version != kVersion)
        return fail("version", fmt::format("expected {}, got {}", kVersion, version));
    FontAtlas atlas;
    atlas.fingerprint = r.Unsigned(8);
    const uint64_t width = r.Unsigned(4), height = r.Unsigned(4), count = r.Unsigned(4);
    if (width < 1 || width > kMaxSide)
        return fail("width", fmt::format("expected 1 to {} texels, got {}", kMaxSide, width));
    if (height < 1 || height > kMaxSide)
        return fail("height", fmt::format("expected 1 to {} texels, got {}", kMaxSide, height));
    if (count > kMaxBoxes)
        return fail("glyphCount", fmt::format("expected at most {}, got {}", kMaxBoxes, count));
    // The limits above keep this sum under 17 million, so it cannot overflow. Two glyphs and a
    // 64x32 field need 28 + 32 + 2048 + 8 = 2116 bytes. Demanding the exact size is what lets the
    // reads below go without bounds checks.
    const size_t expected = kHeaderSize + count * kBoxSize + width * height + kChecksumSize;
    if (bytes.size() != expected)
        return fail("field", fmt::format("expected {} bytes in all for {} glyphs and a {}x{} "
                                         "field, got {}",
                                         expected, count, width, height, bytes.size()));
    Hash checksum;
    checksum.Add(bytes.data(), bytes.size() - kChecksumSize);
    Reader tail{bytes, bytes.size() - kChecksumSize};
    if (tail.Unsigned(8) != checksum.value)
        return fail("checksum", "expected the checksum of the contents: the file is damaged");
    atlas.width = static_cast<int>(width);
    atlas.height = static_cast<int>(height);
    atlas.boxes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Box& b = atlas.boxes[i];
        b.codepoint = static_cast<uint32_t>(r.Unsigned(4));
        b.x = static_cast<int>(r.Unsigned(2));
        b.y = static_cast<int>(r.Unsigned(2));
        b.width = static_cast<int>(r.Unsigned(2));
        b.height = static_cast<int>(r.Unsigned(2));
        b.xoff = r.Signed16();
        b.yoff = r.Signed16();
        // Position and size were read unsigned, so only the far edges and empty boxes need
        // checking.
        if (b.width < 1 || b.height < 1 || b.x + b.width > atlas.width ||
            b.y + b.height > atlas.height)
            return fail(fmt::format("glyphs/{}", i),
                        fmt::format("expected a box inside the {}x{} field, got {}x{} at {},{}",
                                    atlas.width, atlas.height, b.width, b.height, b.x, b.y));
    }
    // The reader now stands just behind the last box, where the texels begin.
    const auto* field = reinterpret_cast<const uint8_t*>(bytes.data() + r.at);
    atlas.field.assign(field, field + width * height);
    out = std::move(atlas);
    return true;
}

}  // namespace Engine
