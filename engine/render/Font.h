// A font asset: a signed-distance-field atlas drawn from a TrueType file (or baked ahead of
// time, see FontAtlas.h), glyph metrics, and the text layout that world labels and the
// screen UI share.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextAlignment.h"

namespace Engine {

class Texture;
struct FontAtlas;

class Font {
public:
    // One glyph of laid-out text: a quad in layout units (x right, y up) and its atlas rectangle.
    struct GlyphQuad {
        Vector2 min, max;
        Vector2 uvMin, uvMax;  // uvMin goes with min (bottom-left), uvMax with max
    };
    struct Metrics {
        float width = 0;   // widest line, pen advance included
        float height = 0;  // from the first line's ascent to the last line's descent
        int lineCount = 0;
    };

    // The glyph height the game's fonts draw (and bake) their atlas at.
    static constexpr int kLoadPixels = 40;

    // The font of a .ttf's bytes; null with `error` naming `source` when the data is no
    // usable font. `bakePixels` is the glyph height the atlas is drawn at. A `baked` atlas
    // (read from `bakedName`) is used when its fingerprint shows it was drawn from the same
    // outlines and settings; otherwise a logged line names it and the atlas is drawn.
    static std::shared_ptr<Font> FromTtf(std::vector<uint8_t> ttf, std::string_view source,
                                         std::string& error, int bakePixels = kLoadPixels,
                                         const FontAtlas* baked = nullptr,
                                         std::string_view bakedName = {});
    // Draws the atlas FromTtf would draw (what tools/fontbake writes beside the font).
    static bool DrawAtlas(const std::vector<uint8_t>& ttf, std::string_view source, int bakePixels,
                          FontAtlas& out, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Lays `utf8` out at `size` (the height from descent to ascent, in output units).
    // Lines ('\n') stack downwards from y = 0 at the first line's ascent; each line starts
    // at x = 0 (Left), is centred on x = 0 (Center) or ends at x = 0 (Right). Appends one
    // quad per visible glyph to `out` (which it does not clear).
    Metrics Layout(std::string_view utf8, float size, TextAlignment alignment,
                   std::vector<GlyphQuad>& out) const;
    // The laid-out width without building quads.
    float MeasureWidth(std::string_view utf8, float size) const;

    // Per unit of size.
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }  // negative: below the baseline
    float lineHeight() const { return _ascent - _descent + _lineGap; }
    bool HasGlyph(uint32_t codepoint) const;

    // The atlas: white, with the distance field in alpha (0.5 on the outline), row 0 at
    // the bottom like every texture.
    const std::shared_ptr<Texture>& atlas() const { return _atlas; }
    // Atlas texels from the outline to where the field reaches 0 or 1 (for edge smoothing).
    float distanceRange() const { return _distanceRange; }
    int glyphCount() const { return static_cast<int>(_glyphs.size()); }

private:
    struct Glyph {
        uint32_t codepoint = 0;
        int index = 0;  // glyph index in the font file
        float advance = 0;
        Vector2 offsetMin{0.f}, offsetMax{0.f};  // quad relative to the pen on the baseline
        Vector2 uvMin{0.f}, uvMax{0.f};
        bool visible = false;
    };
    Font();
    const Glyph* Find(uint32_t codepoint) const;
    float Kern(const Glyph& a, const Glyph& b) const;
    float LineWidth(std::string_view line) const;

    struct FontInfo;
    std::vector<uint8_t> _ttf;
    std::unique_ptr<FontInfo> _info;
    float _unitsToSize = 0;  // font units to layout units at size 1
    float _ascent = 0, _descent = 0, _lineGap = 0;
    std::vector<Glyph> _glyphs;         // sorted by codepoint
    std::vector<int16_t> _asciiLookup;  // codepoint < 256 -> index in _glyphs, or -1
    std::shared_ptr<Texture> _atlas;
    float _distanceRange = 0;
};

}  // namespace Engine
