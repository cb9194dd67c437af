// Baking the distance-field atlas with stb_truetype, and laying text out with it.
#include "engine/render/Font.h"

#include <algorithm>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"

namespace Engine {

struct Font::FontInfo {
    stbtt_fontinfo info;
};

namespace {

constexpr int kPadding = 4;       // atlas texels of field around each glyph
constexpr uint8_t kOnEdge = 128;  // field value on the outline
constexpr int kAtlasWidth = 512;

// Next code point of `s` from `i` (advanced); U+FFFD for a malformed sequence.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<uint8_t>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    }
    return cp;
}

uint32_t ReadBig(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v = (v << 8) | b[at + static_cast<size_t>(k)];
    return v;
}

// stb_truetype trusts the file's table directory; a cut-off file would make it read past the
// end. The directory and every table it lists must lie within the bytes.
bool TablesWithinFile(const std::vector<uint8_t>& ttf, int offset) {
    const size_t size = ttf.size(), start = static_cast<size_t>(offset);
    if (start + 12 > size) return false;
    const size_t tables = ReadBig(ttf, start + 4, 2);
    if (start + 12 + 16 * tables > size) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = start + 12 + 16 * i;
        const uint64_t at = ReadBig(ttf, record + 8, 4), length = ReadBig(ttf, record + 12, 4);
        if (at + length > size) return false;
    }
    return true;
}

// What the atlas holds: printable ASCII, Latin-1 and a few signs the game's texts use.
std::vector<uint32_t> Charset() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u})
        cps.push_back(c);
    return cps;
}

// Fonts load by resource path ("Fonts/DejaVuSans-Bold"); baking needs no GPU, so it may run
// on the loading thread.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<Font>(
        {".ttf", ".otf"},
        [](const AssetFile& file, std::string& error) {
            return Font::FromTtf(std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()),
                                 file.path + file.extension, error);
        },
        true);
    return true;
}();

}  // namespace

Font::Font() : _info(std::make_unique<FontInfo>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromTtf(std::vector<uint8_t> ttf, std::string_view source,
                                    std::string& error, int bakePixels) {
    std::shared_ptr<Font> font(new Font());
    font->_ttf = std::move(ttf);
    const unsigned char* data = font->_ttf.data();
    const int offset = font->_ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !TablesWithinFile(font->_ttf, offset) ||
        !stbtt_InitFont(&font->_info->info, data, offset)) {
        error = fmt::format("{}: not a TrueType font", source);
        return nullptr;
    }
    const stbtt_fontinfo& info = font->_info->info;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    if (ascent - descent <= 0) {
        error = fmt::format("{}: the font has no vertical metrics", source);
        return nullptr;
    }
    bakePixels = std::clamp(bakePixels, 8, 256);
    font->_unitsToSize = 1.f / static_cast<float>(ascent - descent);
    font->_ascent = ascent * font->_unitsToSize;
    font->_descent = descent * font->_unitsToSize;
    font->_lineGap = lineGap * font->_unitsToSize;
    font->_distanceRange = kPadding;
    const float bakeScale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bakePixels));
    const float pxToSize = 1.f / static_cast<float>(bakePixels);

    struct Bitmap {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, x = 0, y = 0;
    };
    std::vector<Bitmap> bitmaps;
    for (uint32_t cp : Charset()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        if (index == 0 && cp != ' ') continue;
        Glyph g;
        g.codepoint = cp;
        g.index = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        g.advance = advance * font->_unitsToSize;
        Bitmap b;
        int xoff = 0, yoff = 0;
        b.pixels =
            stbtt_GetGlyphSDF(&info, bakeScale, index, kPadding, kOnEdge,
                              static_cast<float>(kOnEdge) / kPadding, &b.w, &b.h, &xoff, &yoff);
        if (b.pixels && b.w > 0 && b.h > 0) {
            g.visible = true;
            // The bitmap runs downwards from yoff (y down); the quad is y up.
            g.offsetMin = Vector2(xoff, -(yoff + b.h)) * pxToSize;
            g.offsetMax = Vector2(xoff + b.w, -yoff) * pxToSize;
        }
        font->_glyphs.push_back(g);
        bitmaps.push_back(b);
    }

    // Shelf packing, tallest first, one texel apart.
    std::vector<size_t> order(bitmaps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return bitmaps[a].h > bitmaps[b].h; });
    int penX = 1, penY = 1, shelf = 0;
    for (size_t i : order) {
        Bitmap& b = bitmaps[i];
        if (!b.pixels) continue;
        if (penX + b.w + 1 > kAtlasWidth) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        b.x = penX;
        b.y = penY;
        penX += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    int height = 1;
    while (height < penY + shelf + 1) height *= 2;

    font->_atlas = std::make_shared<Texture>(kAtlasWidth, height, Color(1.f, 1.f, 1.f, 0.f));
    font->_atlas->SetName(std::string(source));
    font->_atlas->SetMipmaps(false);
    font->_atlas->SetWrapMode(TextureWrapMode::Clamp);
    uint8_t* px = font->_atlas->data();
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        Bitmap& b = bitmaps[i];
        if (!b.pixels) continue;
        // Texture rows run bottom-up; the bitmap's top row goes to the highest row.
        for (int r = 0; r < b.h; ++r) {
            uint8_t* dst = px + (static_cast<size_t>(b.y + b.h - 1 - r) * kAtlasWidth + b.x) * 4;
            for (int c = 0; c < b.w; ++c) dst[c * 4 + 3] = b.pixels[r * b.w + c];
        }
        Glyph& g = font->_glyphs[i];
        g.uvMin = Vector2(static_cast<float>(b.x) / kAtlasWidth, static_cast<float>(b.y) / height);
        g.uvMax = Vector2(static_cast<float>(b.x + b.w) / kAtlasWidth,
                          static_cast<float>(b.y + b.h) / height);
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    font->_atlas->Apply();

    std::sort(font->_glyphs.begin(), font->_glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    font->_asciiLookup.assign(256, -1);
    for (size_t i = 0; i < font->_glyphs.size(); ++i)
        if (font->_glyphs[i].codepoint < 256)
            font->_asciiLookup[font->_glyphs[i].codepoint] = static_cast<int16_t>(i);
    return font;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    if (cp < 256) {
        const int i = _asciiLookup[cp];
        return i >= 0 ? &_glyphs[i] : nullptr;
    }
    auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), cp,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    return it != _glyphs.end() && it->codepoint == cp ? &*it : nullptr;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return Find(codepoint) != nullptr;
}

float Font::Kern(const Glyph& a, const Glyph& b) const {
    return stbtt_GetGlyphKernAdvance(&_info->info, a.index, b.index) * _unitsToSize;
}

float Font::LineWidth(std::string_view line) const {
    float pen = 0;
    const Glyph* prev = nullptr;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        const Glyph* g = Find(cp);
        if (!g) g = Find('?');
        if (!g) continue;
        if (prev) pen += Kern(*prev, *g);
        pen += g->advance;
        prev = g;
    }
    return pen;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
    float widest = 0;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        widest = std::max(widest, LineWidth(utf8.substr(start, end - start)));
        start = end + 1;
    }
    return widest * size;
}

Font::Metrics Font::Layout(std::string_view utf8, float size, TextAlignment alignment,
                           std::vector<GlyphQuad>& out) const {
    Metrics m;
    size_t start = 0;
    float baseline = -_ascent * size;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string_view line = utf8.substr(start, end - start);
        const float width = LineWidth(line) * size;
        m.width = std::max(m.width, width);
        float pen = alignment == TextAlignment::Left     ? 0.f
                    : alignment == TextAlignment::Center ? -width * 0.5f
                                                         : -width;
        const Glyph* prev = nullptr;
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) g = Find('?');
            if (!g) continue;
            if (prev) pen += Kern(*prev, *g) * size;
            if (g->visible) {
                const Vector2 origin(pen, baseline);
                out.push_back({origin + g->offsetMin * size, origin + g->offsetMax * size, g->uvMin,
                               g->uvMax});
            }
            pen += g->advance * size;
            prev = g;
        }
        ++m.lineCount;
        start = end + 1;
        if (start <= utf8.size()) baseline -= lineHeight() * size;
    }
    m.height = (-baseline - _descent * size);
    return m;
}

}  // namespace Engine
