// The SDF font: atlas baking and the text layout that labels and the screen UI share.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Checks the SDF font from three sides: layout metrics against numbers read straight from the
// TrueType file with stb_truetype, baked atlases against freshly drawn ones, and loading through
// Resources when the atlas file is cut short. The layout tests share one font and its file bytes,
// built once per suite, and BakedAtlasTest adds a small atlas of its own for each test. A rejected
// atlas still yields a working font with the same look, so the tests read the captured log as well
// as the font to learn which path was taken.
std::string ReadAsset(const char* name) {
    std::ifstream in(std::string(DUSTDASH_SOURCE_ASSETS "/Fonts/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A file that cannot be opened gives an empty vector and no error here, so the failure only shows
// once the bytes are parsed.
std::vector<uint8_t> ReadFontFile() {
    const std::string bytes = ReadAsset("DejaVuSans-Bold.ttf");
    return {bytes.begin(), bytes.end()};
}

// Everything a font shows: its atlas's pixels and where a text's glyphs land in it.
void ExpectSameFont(const Font& a, const Font& b) {
    // A failed ASSERT leaves only this helper, not the test that called it. The sizes come first
    // because equal pixels mean little if the dimensions differ.
    ASSERT_EQ(a.atlas()->width(), b.atlas()->width());
    ASSERT_EQ(a.atlas()->height(), b.atlas()->height());
    EXPECT_TRUE(a.atlas()->pixels() == b.atlas()->pixels());
    std::vector<Font::GlyphQuad> qa, qb;
    // Besides ASCII the text holds U+00E9 and U+20AC, two and three bytes long in UTF-8, so glyphs
    // outside ASCII are compared too.
    a.Layout("Level 7: +25 W\u00e9\u20ac", 1.f, TextAlignment::Left, qa);
    b.Layout("Level 7: +25 W\u00e9\u20ac", 1.f, TextAlignment::Left, qb);
    // The loop runs over qa and indexes qb with the same i, so the counts have to match before it
    // starts.
    ASSERT_EQ(qa.size(), qb.size());
    for (size_t i = 0; i < qa.size(); ++i) {
        EXPECT_EQ(qa[i].min, qb[i].min) << i;
        EXPECT_EQ(qa[i].max, qb[i].max) << i;
        EXPECT_EQ(qa[i].uvMin, qb[i].uvMin) << i;
        EXPECT_EQ(qa[i].uvMax, qb[i].uvMax) << i;
    }
}

class FontTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test. BakedAtlasTest inherits it, so it runs again there and
    // refills the same static members.
    static void SetUpTestSuite() {
        std::string error;
        s_bytes = ReadFontFile();
        s_font = Font::FromTtf(s_bytes, "Fonts/DejaVuSans-Bold", error);
        ASSERT_TRUE(s_font) << error;
        // stb_truetype keeps a pointer into s_bytes instead of a copy, so the vector must not be
        // changed or freed while s_info is in use.
        ASSERT_TRUE(stbtt_InitFont(&s_info, s_bytes.data(), 0));
    }
    static void TearDownTestSuite() { s_font.reset(); }

    // The pen advance of a string straight from the font file, at size 1.
    static float ReferenceWidth(const char* s) {
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&s_info, &asc, &desc, &gap);
        int units = 0;
        // Steps through bytes, not code points, so the result is only right for ASCII strings.
        for (const char* p = s; *p; ++p) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&s_info, *p, &adv, &lsb);
            units += adv;
            // Kerning belongs to a pair of neighbours. The check on p[1] keeps the last character
            // from being paired with the terminating zero.
            if (p[1]) units += stbtt_GetCodepointKernAdvance(&s_info, p[0], p[1]);
        }
        // Size 1 means that ascent to descent spans one unit, and desc is negative, so the
        // subtraction adds the two. With asc 1900 and desc -500, an advance of 1200 units becomes
        // 1200 / 2400 = 0.5.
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
            // MeasureWidth has to agree with Layout, since other tests use it as the expected
            // width.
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
    // narrowStart is where the pen of the short second line begins. If "8888" were 4 wide and "8"
    // 1 wide, the two lines would start at 0 and 0 for Left, -2 and -0.5 for Center, -4 and -1 for
    // Right.
    for (Case c : {Case{TextAlignment::Left, 0.f}, Case{TextAlignment::Center, -narrow / 2},
                   Case{TextAlignment::Right, -narrow}}) {
        std::vector<Font::GlyphQuad> quads;
        const auto m = s_font->Layout("8888\n8", 2.f, c.alignment, quads);
        // Four glyphs and one, as the newline makes no quad. This also makes quads[4], the lone
        // glyph of the second line, valid to read below.
        ASSERT_EQ(quads.size(), 5u);
        EXPECT_EQ(m.lineCount, 2);
        EXPECT_FLOAT_EQ(m.width, wide);
        // The first line counts as the font size and the further line adds one lineHeight, which
        // is given for size 1. A lineHeight of 1.2 would give 2 + 1.2 * 2 = 4.4.
        EXPECT_NEAR(m.height, 2.f + s_font->lineHeight() * 2.f, 1e-4f);
        // The glyph of the second line sits one line lower, starting where its line starts:
        // the same offset from the pen as the first glyph of the first line.
        const float firstStart = c.alignment == TextAlignment::Left     ? 0.f
                                 : c.alignment == TextAlignment::Center ? -wide / 2
                                                                        : -wide;
        EXPECT_NEAR(quads[4].min.x - c.narrowStart, quads[0].min.x - firstStart, 1e-4f);
        // y grows upwards, so the lower line has the smaller min.y and the difference is positive.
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
    // Half a texel in from uvMin is the centre of the rectangle's corner texel, so truncation
    // cannot slip into the texel next to it.
    EXPECT_LT(field(q.uvMin.x + 0.5f / atlas.width(), q.uvMin.y + 0.5f / atlas.height()), 0.2f);
    // Scans one row, 0.4 of the way from uvMin.y to uvMax.y, in steps of 1% and keeps the highest
    // value, so the test need not know which columns the strokes cross.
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
    // The three bytes are the single character U+4E00. Equal widths show that it is replaced by
    // one question mark, not by one for each byte.
    EXPECT_FLOAT_EQ(s_font->MeasureWidth("\xE4\xB8\x80", 1.f), s_font->MeasureWidth("?", 1.f));
    EXPECT_GT(s_font->MeasureWidth("\xE2\x82\xAC", 1.f), 0.f);  // the euro sign is baked
    std::string error;
    EXPECT_FALSE(Font::FromTtf({1, 2, 3, 4}, "Fonts/Broken", error));
    EXPECT_EQ(error, "Fonts/Broken: not a TrueType font");
    // A cut-off file: the table directory is there, the tables it names are not.
    for (size_t keep : {size_t{12}, size_t{200}, s_bytes.size() / 2}) {
        // The string is reused, so without this the message from the previous length could satisfy
        // the check below.
        error.clear();
        EXPECT_FALSE(Font::FromTtf({s_bytes.begin(), s_bytes.begin() + static_cast<long>(keep)},
                                   "Fonts/Cut", error))
            << keep;
        EXPECT_EQ(error, "Fonts/Cut: not a TrueType font");
    }
}

// --- the baked atlas -----------------------------------------------------------------

// The game loads the atlas baked beside the font; one that is stale would be drawn at every
// start (and logged): rebake it with tools/fontbake.
TEST_F(FontTest, CommittedAtlasIsTheOneTheFontDraws) {
    const std::string bytes = ReadAsset("DejaVuSans-Bold.atlas");
    FontAtlas baked;
    std::string error;
    ASSERT_TRUE(FontAtlas::Parse(bytes, "Fonts/DejaVuSans-Bold.atlas", baked, error)) << error;
    // Parsing and writing back must reproduce the file byte for byte, so nothing stored in it is
    // lost or normalised on the way.
    EXPECT_EQ(baked.Serialize(), bytes);
    LogCapture log;
    auto font = Font::FromTtf(s_bytes, "Fonts/DejaVuSans-Bold.ttf", error, Font::kLoadPixels,
                              &baked, "Fonts/DejaVuSans-Bold.atlas");
    ASSERT_TRUE(font) << error;
    // An empty log is the proof that the baked atlas was accepted: a refused one would be redrawn
    // and pass the comparison below just the same. The message reads lines()[0] only when the
    // check fails, and then there is a line.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    ExpectSameFont(*font, *s_font);
}

// Small atlases (12 pixels) keep the drawing cheap.
class BakedAtlasTest : public FontTest {
protected:
    static constexpr int kPixels = 12;
    // Draws at the same size twice, once as plain atlas data to spoil or serialize and once inside
    // a font made without a baked atlas. The latter is the reference for what any fallback must
    // look like.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Font::DrawAtlas(s_bytes, "Fonts/Test.ttf", kPixels, atlas, error)) << error;
        drawn = Font::FromTtf(s_bytes, "Fonts/Test.ttf", error, kPixels);
        ASSERT_TRUE(drawn) << error;
    }
    FontAtlas atlas;
    std::shared_ptr<Font> drawn;
};

TEST_F(BakedAtlasTest, OneThatDoesNotFitTheFontIsNamedAndTheAtlasDrawnInstead) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each changes the
        // copy it is given.
        void (*spoil)(FontAtlas&);
        LogLevel level;
        const char* line;  // part of the logged line, after the file's name
    };
    // Another fingerprint is a warning, while contents that break the format's rules are errors.
    // Swapping entries 3 and 4 is reported at 4, since that is the first entry whose codepoint no
    // longer comes after the one before it.
    const Case cases[] = {
        {"as baked", [](FontAtlas&) {}, LogLevel::Info, nullptr},
        {"other outlines or settings", [](FontAtlas& a) { ++a.fingerprint; }, LogLevel::Warning,
         ": baked from other outlines or settings than Fonts/Test.ttf draws; the atlas is drawn"},
        {"a glyph outside the charset", [](FontAtlas& a) { a.boxes[0].codepoint = 0x4E00; },
         LogLevel::Error, ": glyphs/0: expected a glyph of the charset"},
        {"glyphs out of order", [](FontAtlas& a) { std::swap(a.boxes[3], a.boxes[4]); },
         LogLevel::Error, ": glyphs/4: expected a glyph of the charset after"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        FontAtlas baked = atlas;
        c.spoil(baked);
        LogCapture log;
        std::string error;
        auto font =
            Font::FromTtf(s_bytes, "Fonts/Test.ttf", error, kPixels, &baked, "Fonts/Test.atlas");
        ASSERT_TRUE(font) << c.what << ": " << error;
        ExpectSameFont(*font, *drawn);
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty()) << c.what;
            continue;
        }
        // Exactly one line, and asserted because lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0].level, c.level) << c.what;
        EXPECT_TRUE(log.Contains(std::string("Fonts/Test.atlas") + c.line))
            << c.what << ": " << log.lines()[0].text;
    }
    // The same atlas for a bigger drawing is not this one.
    LogCapture log;
    std::string error;
    // The atlas is undamaged but was drawn at 12 pixels, and here the font asks for 13.
    ASSERT_TRUE(
        Font::FromTtf(s_bytes, "Fonts/Test.ttf", error, kPixels + 1, &atlas, "Fonts/Test.atlas"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(BakedAtlasTest, BrokenFileNamesTheFileAndTheField) {
    const std::string good = atlas.Serialize();
    // Changes the box before serializing, so the bytes are well formed as a whole and Parse gets
    // as far as checking the glyph boxes.
    auto withBox = [&](int x, int width) {
        FontAtlas a = atlas;
        a.boxes[3].x = x;
        a.boxes[3].width = width;
        return a.Serialize();
    };
    // Changes a byte of the finished file without redoing anything else. The version case still
    // expects the version error, so that field must be checked before the checksum.
    auto patched = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        std::string bytes;
        const char* field;
    };
    // Byte 4 belongs to the version and bytes 16 to 19 to the width. The XOR with 1 is certain to
    // change its byte. A box at width - 2 that is 8 wide ends 6 past the right edge, and one of
    // width 0 is empty.
    const Case cases[] = {
        {"", "header: expected a baked font atlas"},
        {"PNG\x89 and more bytes than a header needs", "header: expected a baked font atlas"},
        {patched(4, 2), "version: expected 1, got 2"},
        {good.substr(0, 16) + std::string(4, '\0') + good.substr(20), "width: expected 1 to"},
        {good.substr(0, good.size() - 100), "field: expected"},
        {patched(good.size() - 20, static_cast<char>(good[good.size() - 20] ^ 1)), "checksum"},
        {withBox(atlas.width - 2, 8), "glyphs/3: expected a box inside the"},
        {withBox(4, 0), "glyphs/3: expected a box inside the"},
    };
    for (const Case& c : cases) {
        FontAtlas out;
        std::string error;
        EXPECT_FALSE(FontAtlas::Parse(c.bytes, "Fonts/Test.atlas", out, error)) << c.field;
        // rfind with position 0 can only match at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(std::string("Fonts/Test.atlas: ") + c.field, 0), 0u)
            << c.field << " / " << error;
    }
}

// What a player gets from a damaged install: the game starts, with the atlas drawn, and the
// log names the file and what is wrong with it.
class FontLoadTest : public Testing::EngineTest {};

TEST_F(FontLoadTest, ABrokenBakedAtlasIsLoggedAndTheFontStillLoads) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directories.
    const fs::path root =
        fs::temp_directory_path() / ("dustdash-font-load-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Fonts");
    fs::copy_file(DUSTDASH_SOURCE_ASSETS "/Fonts/DejaVuSans-Bold.ttf",
                  root / "Fonts/DejaVuSans-Bold.ttf");
    std::string bytes = ReadAsset("DejaVuSans-Bold.atlas");
    // Half the file keeps the header readable but cuts the field data short, which is the error
    // expected below.
    bytes.resize(bytes.size() / 2);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the font is loaded.
    std::ofstream(root / "Fonts/DejaVuSans-Bold.atlas", std::ios::binary) << bytes;
    Application::SetAssetsRoot(root.string());
    LogCapture log;
    auto font = Resources::Load<Font>("Fonts/DejaVuSans-Bold");
    // The root is put back and the directory removed before the first assertion on the result,
    // because a failed ASSERT would return and skip the cleanup.
    Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    fs::remove_all(root);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasGlyph('7'));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Fonts/DejaVuSans-Bold.atlas: field: expected"))
        << log.lines()[0].text;
    EXPECT_TRUE(log.Contains("the atlas of Fonts/DejaVuSans-Bold.ttf is drawn instead"));
}

}  // namespace
