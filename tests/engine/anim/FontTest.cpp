// The SDF font: atlas baking and the text layout that labels and the screen UI share.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

std::vector<uint8_t> ReadFontFile() {
    std::ifstream in(DUSTDASH_SOURCE_ASSETS "/Fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_bytes = ReadFontFile();
        s_font = Font::FromTtf(s_bytes, "Fonts/DejaVuSans-Bold", error);
        ASSERT_TRUE(s_font) << error;
        ASSERT_TRUE(stbtt_InitFont(&s_info, s_bytes.data(), 0));
    }
    static void TearDownTestSuite() { s_font.reset(); }

    // The pen advance of a string straight from the font file, at size 1.
    static float ReferenceWidth(const char* s) {
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&s_info, &asc, &desc, &gap);
        int units = 0;
        for (const char* p = s; *p; ++p) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&s_info, *p, &adv, &lsb);
            units += adv;
            if (p[1]) units += stbtt_GetCodepointKernAdvance(&s_info, p[0], p[1]);
        }
        return static_cast<float>(units) / static_cast<float>(asc - desc);
    }

    static inline std::vector<uint8_t> s_bytes;
    static inline std::shared_ptr<Font> s_font;
    static inline stbtt_fontinfo s_info;
};

TEST_F(FontTest, LaidOutWidthIsThePenAdvanceScaledBySize) {
    for (const char* text : {"+5", "-120", "LEVEL 7", "AV", "12 W"}) {
        for (float size : {1.f, 0.5f, 3.f}) {
            std::vector<Font::GlyphQuad> quads;
            const auto m = s_font->Layout(text, size, TextAlignment::Left, quads);
            EXPECT_NEAR(m.width, ReferenceWidth(text) * size, 1e-4f) << text << " at " << size;
            EXPECT_FLOAT_EQ(s_font->MeasureWidth(text, size), m.width);
        }
    }
}

TEST_F(FontTest, AlignmentPlacesEachLineAndTheWidestLineSetsTheWidth) {
    const float wide = s_font->MeasureWidth("8888", 2.f), narrow = s_font->MeasureWidth("8", 2.f);
    struct Case {
        TextAlignment alignment;
        float narrowStart;
    };
    for (Case c : {Case{TextAlignment::Left, 0.f}, Case{TextAlignment::Center, -narrow / 2},
                   Case{TextAlignment::Right, -narrow}}) {
        std::vector<Font::GlyphQuad> quads;
        const auto m = s_font->Layout("8888\n8", 2.f, c.alignment, quads);
        ASSERT_EQ(quads.size(), 5u);
        EXPECT_EQ(m.lineCount, 2);
        EXPECT_FLOAT_EQ(m.width, wide);
        EXPECT_NEAR(m.height, 2.f + s_font->lineHeight() * 2.f, 1e-4f);
        // The glyph of the second line sits one line lower, starting where its line starts:
        // the same offset from the pen as the first glyph of the first line.
        const float firstStart = c.alignment == TextAlignment::Left     ? 0.f
                                 : c.alignment == TextAlignment::Center ? -wide / 2
                                                                        : -wide;
        EXPECT_NEAR(quads[4].min.x - c.narrowStart, quads[0].min.x - firstStart, 1e-4f);
        EXPECT_NEAR(quads[0].min.y - quads[4].min.y, s_font->lineHeight() * 2.f, 1e-4f);
    }
}

TEST_F(FontTest, GlyphQuadsSampleTheirOwnFieldInTheAtlas) {
    std::vector<Font::GlyphQuad> quads;
    s_font->Layout("W", 1.f, TextAlignment::Left, quads);
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    const Texture& atlas = *s_font->atlas();
    // Inside the glyph's atlas rectangle, the stroke centre is well inside the outline and
    // the padded border outside it.
    auto field = [&](float u, float v) {
        return atlas
            .GetPixel(static_cast<int>(u * atlas.width()), static_cast<int>(v * atlas.height()))
            .a;
    };
    EXPECT_LT(field(q.uvMin.x + 0.5f / atlas.width(), q.uvMin.y + 0.5f / atlas.height()), 0.2f);
    float inside = 0;
    for (float t = 0.f; t <= 1.f; t += 0.01f)  // somewhere along the bottom third is ink
        inside = std::max(inside, field(q.uvMin.x + (q.uvMax.x - q.uvMin.x) * t,
                                        q.uvMin.y + (q.uvMax.y - q.uvMin.y) * 0.4f));
    EXPECT_GT(inside, 0.6f);
    EXPECT_LT(q.min.x, q.max.x);
    EXPECT_LT(q.min.y, 0.f);                // the quad includes padding below the baseline...
    EXPECT_GT(q.max.y, -s_font->ascent());  // ...and rises above it
}

TEST_F(FontTest, UnknownCharactersFallBackAndBadDataIsRefused) {
    EXPECT_FLOAT_EQ(s_font->MeasureWidth("\xE4\xB8\x80", 1.f), s_font->MeasureWidth("?", 1.f));
    EXPECT_GT(s_font->MeasureWidth("\xE2\x82\xAC", 1.f), 0.f);  // the euro sign is baked
    std::string error;
    EXPECT_FALSE(Font::FromTtf({1, 2, 3, 4}, "Fonts/Broken", error));
    EXPECT_EQ(error, "Fonts/Broken: not a TrueType font");
    // A cut-off file: the table directory is there, the tables it names are not.
    for (size_t keep : {size_t{12}, size_t{200}, s_bytes.size() / 2}) {
        error.clear();
        EXPECT_FALSE(Font::FromTtf({s_bytes.begin(), s_bytes.begin() + static_cast<long>(keep)},
                                   "Fonts/Cut", error))
            << keep;
        EXPECT_EQ(error, "Fonts/Cut: not a TrueType font");
    }
}

}  // namespace
