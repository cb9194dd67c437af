// Drawing the distance-field atlas with stb_truetype (or taking the baked one), and laying
// text out with it.
#include "engine/render/Font.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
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

// What the atlas holds: printable ASCII, Latin-1 and a few signs the game's texts use, in
// ascending order.
const std::vector<uint32_t>& Charset() {
    static const std::vector<uint32_t> cps = [] {
        std::vector<uint32_t> v;
        for (uint32_t c = 32; c < 127; ++c) v.push_back(c);
        for (uint32_t c = 160; c < 256; ++c) v.push_back(c);
        for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u})
            v.push_back(c);
        return v;
    }();
    return cps;
}

// Stands for the drawing and packing code below in the fingerprint: bump it when either
// changes, so atlases baked before are drawn afresh (and baked again).
constexpr int kDrawingVersion = 1;

bool InitInfo(const std::vector<uint8_t>& ttf, std::string_view source, stbtt_fontinfo& info,
              std::string& error) {
    const unsigned char* data = ttf.data();
    const int offset = ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !TablesWithinFile(ttf, offset) || !stbtt_InitFont(&info, data, offset)) {
        error = fmt::format("{}: not a TrueType font", source);
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    if (ascent - descent <= 0) {
        error = fmt::format("{}: the font has no vertical metrics", source);
        return false;
    }
    return true;
}

// The glyph index the atlas draws for a code point; 0 for one it leaves out.
int DrawnIndex(const stbtt_fontinfo& info, uint32_t cp) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return index == 0 && cp != ' ' ? -1 : index;
}

// Everything the atlas's pixels and layout depend on: the settings, the charset, and each
// glyph's outline and box at the scale drawn. Not the file's bytes: a font cut down to the
// charset (the web page's) draws the same atlas as the whole one.
uint64_t Fingerprint(const stbtt_fontinfo& info, int bakePixels) {
    FontAtlas::Hash h;
    for (int v : {kDrawingVersion, bakePixels, kPadding, static_cast<int>(kOnEdge), kAtlasWidth})
        h.Add(v);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bakePixels));
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    h.Add(scaleBits);
    for (uint32_t cp : Charset()) {
        h.Add(cp);
        const int index = DrawnIndex(info, cp);
        h.Add(index < 0 ? -1 : 1);
        if (index < 0) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBox(&info, index, &x0, &y0, &x1, &y1);
        for (int v : {x0, y0, x1, y1}) h.Add(v);
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(&info, index, &vertices);
        h.Add(count);
        for (int i = 0; i < count; ++i) {
            const stbtt_vertex& v = vertices[i];
            for (int c : {static_cast<int>(v.type), static_cast<int>(v.x), static_cast<int>(v.y),
                          static_cast<int>(v.cx), static_cast<int>(v.cy)})
                h.Add(c);
            // The second control point is set for cubic curves (CFF fonts) only.
            if (v.type == STBTT_vcubic)
                for (int c : {static_cast<int>(v.cx1), static_cast<int>(v.cy1)}) h.Add(c);
        }
        stbtt_FreeShape(&info, vertices);
    }
    return h.value;
}

// Draws every glyph's distance field and packs them into one field.
FontAtlas Draw(const stbtt_fontinfo& info, int bakePixels, uint64_t fingerprint) {
    const float bakeScale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bakePixels));
    struct Bitmap {
        unsigned char* pixels = nullptr;
        FontAtlas::Box box;
    };
    // One entry per glyph drawn, inked or not: the packing order below depends on them all.
    std::vector<Bitmap> bitmaps;
    for (uint32_t cp : Charset()) {
        const int index = DrawnIndex(info, cp);
        if (index < 0) continue;
        Bitmap b;
        b.box.codepoint = cp;
        b.pixels = stbtt_GetGlyphSDF(&info, bakeScale, index, kPadding, kOnEdge,
                                     static_cast<float>(kOnEdge) / kPadding, &b.box.width,
                                     &b.box.height, &b.box.xoff, &b.box.yoff);
        bitmaps.push_back(b);
    }

    // Shelf packing, tallest first, one texel apart.
    std::vector<size_t> order(bitmaps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return bitmaps[a].box.height > bitmaps[b].box.height; });
    int penX = 1, penY = 1, shelf = 0;
    for (size_t i : order) {
        FontAtlas::Box& b = bitmaps[i].box;
        if (!bitmaps[i].pixels) continue;
        if (penX + b.width + 1 > kAtlasWidth) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        b.x = penX;
        b.y = penY;
        penX += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    FontAtlas atlas;
    atlas.fingerprint = fingerprint;
    atlas.width = kAtlasWidth;
    atlas.height = 1;
    while (atlas.height < penY + shelf + 1) atlas.height *= 2;
    atlas.field.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    for (Bitmap& bitmap : bitmaps) {
        const FontAtlas::Box& b = bitmap.box;
        if (!bitmap.pixels) continue;
        if (b.width <= 0 || b.height <= 0) {
            stbtt_FreeSDF(bitmap.pixels, nullptr);
            continue;
        }
        // The field's rows run bottom-up; the bitmap's top row goes to the highest row.
        for (int r = 0; r < b.height; ++r)
            std::memcpy(&atlas.field[static_cast<size_t>(b.y + b.height - 1 - r) * atlas.width +
                                     static_cast<size_t>(b.x)],
                        bitmap.pixels + static_cast<size_t>(r) * b.width,
                        static_cast<size_t>(b.width));
        stbtt_FreeSDF(bitmap.pixels, nullptr);
        atlas.boxes.push_back(b);
    }
    return atlas;
}

// A baked atlas with the right fingerprint still has to hold boxes of drawn glyphs only, in
// the charset's order, each once.
bool BoxesFit(const FontAtlas& atlas, const stbtt_fontinfo& info, std::string& why) {
    uint32_t previous = 0;
    for (size_t i = 0; i < atlas.boxes.size(); ++i) {
        const uint32_t cp = atlas.boxes[i].codepoint;
        if ((i > 0 && cp <= previous) ||
            !std::binary_search(Charset().begin(), Charset().end(), cp) ||
            DrawnIndex(info, cp) < 0) {
            why = fmt::format(
                "glyphs/{}: expected a glyph of the charset after U+{:04X}, got U+{:04X}", i,
                previous, cp);
            return false;
        }
        previous = cp;
    }
    return true;
}

std::optional<FontAtlas> ReadBaked(const AssetFile& file, std::string& bakedName) {
    bakedName = file.path + FontAtlas::kExtension;
    std::string found, bytes, error;
    FontAtlas atlas;
    if (!Resources::Locate(file.path, {FontAtlas::kExtension}, found, error)) {
        Log::Info("{}{}: no baked atlas beside it ({}); the atlas is drawn at start-up", file.path,
                  file.extension, error);
        return std::nullopt;
    }
    if (!Resources::ReadFile(found, bytes, error) ||
        !FontAtlas::Parse(bytes, bakedName, atlas, error)) {
        Log::Error("{}; the atlas of {}{} is drawn instead", error, file.path, file.extension);
        return std::nullopt;
    }
    return atlas;
}

// Fonts load by resource path ("Fonts/DejaVuSans-Bold"), with the atlas baked beside the font
// ("Fonts/DejaVuSans-Bold.atlas") when there is one. On the main thread: the loader reads that
// second file and says when it cannot use it.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<Font>(
        {".ttf", ".otf"}, [](const AssetFile& file, std::string& error) {
            std::string bakedName;
            const std::optional<FontAtlas> baked = ReadBaked(file, bakedName);
            return Font::FromTtf(std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()),
                                 file.path + file.extension, error, Font::kLoadPixels,
                                 baked ? &*baked : nullptr, bakedName);
        });
    return true;
}();

}  // namespace

Font::Font() : _info(std::make_unique<FontInfo>()) {}
Font::~Font() = default;

bool Font::DrawAtlas(const std::vector<uint8_t>& ttf, std::string_view source, int bakePixels,
                     FontAtlas& out, std::string& error) {
    stbtt_fontinfo info;
    if (!InitInfo(ttf, source, info, error)) return false;
    bakePixels = std::clamp(bakePixels, 8, 256);
    out = Draw(info, bakePixels, Fingerprint(info, bakePixels));
    return true;
}

std::shared_ptr<Font> Font::FromTtf(std::vector<uint8_t> ttf, std::string_view source,
                                    std::string& error, int bakePixels, const FontAtlas* baked,
                                    std::string_view bakedName) {
    std::shared_ptr<Font> font(new Font());
    font->_ttf = std::move(ttf);
    stbtt_fontinfo& info = font->_info->info;
    if (!InitInfo(font->_ttf, source, info, error)) return nullptr;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    bakePixels = std::clamp(bakePixels, 8, 256);
    font->_unitsToSize = 1.f / static_cast<float>(ascent - descent);
    font->_ascent = ascent * font->_unitsToSize;
    font->_descent = descent * font->_unitsToSize;
    font->_lineGap = lineGap * font->_unitsToSize;
    font->_distanceRange = kPadding;
    const float pxToSize = 1.f / static_cast<float>(bakePixels);

    const uint64_t fingerprint = Fingerprint(info, bakePixels);
    const FontAtlas* atlas = nullptr;
    if (baked) {
        std::string why;
        if (baked->fingerprint != fingerprint)
            Log::Warning(
                "{}: baked from other outlines or settings than {} draws; the atlas is "
                "drawn instead (tools/fontbake bakes it again)",
                bakedName, source);
        else if (!BoxesFit(*baked, info, why))
            Log::Error("{}: {}; the atlas of {} is drawn instead", bakedName, why, source);
        else
            atlas = baked;
    }
    FontAtlas drawn;
    if (!atlas) {
        drawn = Draw(info, bakePixels, fingerprint);
        atlas = &drawn;
    }

    // The glyphs in the charset's order (sorted by code point, as Find needs), which is the
    // boxes' order too.
    size_t next = 0;
    for (uint32_t cp : Charset()) {
        const int index = DrawnIndex(info, cp);
        if (index < 0) continue;
        Glyph g;
        g.codepoint = cp;
        g.index = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        g.advance = advance * font->_unitsToSize;
        if (next < atlas->boxes.size() && atlas->boxes[next].codepoint == cp) {
            const FontAtlas::Box& b = atlas->boxes[next++];
            g.visible = true;
            // The bitmap runs downwards from yoff (y down); the quad is y up.
            g.offsetMin = Vector2(b.xoff, -(b.yoff + b.height)) * pxToSize;
            g.offsetMax = Vector2(b.xoff + b.width, -b.yoff) * pxToSize;
            g.uvMin = Vector2(static_cast<float>(b.x) / atlas->width,
                              static_cast<float>(b.y) / atlas->height);
            g.uvMax = Vector2(static_cast<float>(b.x + b.width) / atlas->width,
                              static_cast<float>(b.y + b.height) / atlas->height);
        }
        font->_glyphs.push_back(g);
    }

    // White, with the field as alpha, written in one pass.
    std::vector<uint8_t> px(static_cast<size_t>(atlas->width) * atlas->height * 4);
    const size_t texels = std::min(atlas->field.size(), px.size() / 4);
    for (size_t i = 0; i < texels; ++i) {
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
        px[i * 4 + 3] = atlas->field[i];
    }
    for (size_t i = texels * 4; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    font->_atlas = std::make_shared<Texture>(atlas->width, atlas->height, std::move(px));
    font->_atlas->SetName(std::string(source));
    font->_atlas->SetMipmaps(false);
    font->_atlas->SetWrapMode(TextureWrapMode::Clamp);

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
