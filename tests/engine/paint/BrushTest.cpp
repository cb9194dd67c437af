// Brush stamping: which texels a stamp paints, at the centre, the edges and the corners.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/paint/Brush.h"

using Engine::Brush;
using Engine::PaintRect;
using Engine::Vector2;

namespace {

// Checks the brush's stamp in two ways: against the plain definition of a disc, and against a
// slower reference that works texel by texel. The stamp table compares each texel, the count and
// the returned rectangle for a hard white brush. Two single tests cover the soft rim and repeated
// translucent blending. The stroke table then runs the brush and the reference side by side, each
// over its own earlier results, so a difference in rounding shows at the stamp where it first
// appears.
struct StampCase {
    const char* name;
    int width, height;
    float scale;
    Vector2 uv;
    int expectedCount;
    PaintRect expectedRect;
};

// The stamp's definition: a texel is painted when its centre is strictly inside the disc
// of diameter scale x width around uv x size.
bool Inside(const StampCase& c, int x, int y) {
    // The height plays no part, so the disc stays round on any aspect: 0.125 on the 64 x 32 image
    // gives a radius of 4 texels both ways.
    const float r = c.scale * c.width * 0.5f;
    const float dx = x + 0.5f - c.uv.x * c.width, dy = y + 0.5f - c.uv.y * c.height;
    return dx * dx + dy * dy < r * r;
}

class BrushStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(BrushStamp, PaintsExactlyTheTexelsInsideTheDisc) {
    const StampCase& c = GetParam();
    std::vector<uint8_t> image(static_cast<size_t>(c.width) * c.height, 0);
    // With full hardness and an opaque colour there is no partial coverage, so a painted texel
    // must hold exactly 255.
    const Brush brush(c.scale, Engine::Color(1.f), 1.f);
    const PaintRect rect = brush.Stamp(image.data(), c.width, c.height, c.uv);

    int count = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t a = image[static_cast<size_t>(y) * c.width + x];
            const bool painted = a != 0;
            ASSERT_EQ(painted, Inside(c, x, y)) << "texel " << x << "," << y;
            if (painted) {
                ++count;
                EXPECT_EQ(a, 255);
            }
        }
    EXPECT_EQ(count, c.expectedCount);
    EXPECT_EQ(rect, c.expectedRect);
}

// In halfOutsideBottom the centre is (30, -2) and the radius 8. Row 5 is the last inside, as 5.5 +
// 2 < 8, which gives 6 rows; row 0 reaches about 7.6 to each side, texels 22 to 37, which gives
// the width of 16.
INSTANTIATE_TEST_SUITE_P(
    Table, BrushStamp,
    ::testing::Values(
        // 8 % of 100 texels: a disc 8 across on a texel corner covers 52 texels.
        StampCase{"centre", 100, 100, 0.08f, {0.5f, 0.5f}, 52, {46, 46, 8, 8}},
        StampCase{"corner", 100, 100, 0.08f, {0.f, 0.f}, 13, {0, 0, 4, 4}},
        StampCase{"topRightCorner", 100, 100, 0.08f, {1.f, 1.f}, 13, {96, 96, 4, 4}},
        StampCase{"rightEdge", 100, 100, 0.08f, {1.f, 0.5f}, 26, {96, 46, 4, 8}},
        StampCase{"halfOutsideBottom", 100, 100, 0.16f, {0.3f, -0.02f}, 72, {22, 0, 16, 6}},
        StampCase{"wide", 64, 32, 0.125f, {0.5f, 0.5f}, 52, {28, 12, 8, 8}},
        StampCase{"offGrid", 100, 100, 0.05f, {0.123f, 0.456f}, 21, {10, 43, 5, 5}},
        StampCase{"outside", 100, 100, 0.08f, {1.5f, 0.5f}, 0, {}},
        StampCase{"zeroScale", 100, 100, 0.f, {0.5f, 0.5f}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Brush, SoftEdgeFadesTowardsTheRimAndLeavesTheCentreFull) {
    std::vector<uint8_t> image(64 * 64, 0);
    const Brush brush(0.5f, Engine::Color(1.f), 0.f);  // radius 16, soft all the way
    brush.Stamp(image.data(), 64, 64, {0.5f, 0.5f});
    // Reads along row 32, rightwards from the disc's centre at (32, 32).
    auto alpha = [&](int x) { return image[32 * 64 + x]; };
    EXPECT_GT(alpha(32), 250);
    for (int x = 33; x < 47; ++x) EXPECT_GE(alpha(x - 1), alpha(x)) << x;
    EXPECT_LT(alpha(46), 40);
    // The centre of texel 48 is 16.5 to the right, beyond the radius of 16.
    EXPECT_EQ(alpha(48), 0);
}

TEST(Brush, TranslucentColourBlendsOverWhatIsThere) {
    std::vector<uint8_t> image(16 * 16, 0);
    const Brush brush(1.f, Engine::Color(1.f, 1.f, 1.f, 0.5f), 1.f);
    bool changed = false;
    brush.Stamp(image.data(), 16, 16, {0.5f, 0.5f}, &changed);
    EXPECT_EQ(image[8 * 16 + 8], 64);  // 128 blended in at half strength
    EXPECT_TRUE(changed);
    // Half of the remaining gap is closed: 64 + (((128 - 64) * 128 + 128) >> 8) = 96.
    brush.Stamp(image.data(), 16, 16, {0.5f, 0.5f}, &changed);
    EXPECT_EQ(image[8 * 16 + 8], 96);
    // Once every texel holds the colour's alpha, a stamp there changes nothing, and says so.
    std::fill(image.begin(), image.end(), uint8_t{128});
    // The flag is still true from the stamps before, so the stamp has to write false itself, not
    // merely leave it alone.
    brush.Stamp(image.data(), 16, 16, {0.5f, 0.5f}, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(image[8 * 16 + 8], 128);
}

// The stamp as it was first written, texel by texel with a square root for each, into an
// RGBA image: the faster stamp must leave every texel of its one-channel mask exactly as this
// one leaves the alpha, and every rectangle the same.
PaintRect ReferenceStamp(const Brush& b, uint8_t* rgba, int width, int height, Vector2 uv) {
    PaintRect touched;
    // Written as a negation so that a NaN scale is turned away along with zero and negative ones.
    if (!(b.scale() > 0.f)) return touched;
    const float r = b.scale() * static_cast<float>(width) * 0.5f;
    const float cx = uv.x * static_cast<float>(width), cy = uv.y * static_cast<float>(height);
    const float inner = r * b.hardness(), inner2 = inner * inner, r2 = r * r;
    // At hardness 1 the soft band has no width; the lower bound keeps the divisor above zero.
    const float fade = std::max(r - inner, 1e-6f);
    uint8_t colour[4];
    for (int c = 0; c < 4; ++c)
        colour[c] = static_cast<uint8_t>(std::lround(std::clamp(b.color()[c], 0.f, 1.f) * 255.f));
    const float opacity = std::clamp(b.color().a, 0.f, 1.f);
    // First and last rows whose centres lie strictly inside. With cy 50 and r 4.5, floor(45) + 1
    // is 46: row 45 has its centre exactly on the rim and stays out.
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r - 0.5f)) + 1);
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + r - 0.5f)) - 1);
    // Starts as an inverted box, so a stamp that paints nothing leaves maxX below minX and returns
    // the empty rectangle.
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = y0; y <= y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float span2 = r2 - dy * dy;
        // Rows at or beyond the rim have no span, and the square root below needs a positive
        // value.
        if (span2 <= 0.f) continue;
        const float span = std::sqrt(span2);
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - span - 0.5f)) + 1);
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(cx + span - 0.5f)) - 1);
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float d2 = dx * dx + dy * dy;
            // The column range comes from a rounded square root, so the strict test is repeated
            // for each texel.
            if (d2 >= r2) continue;
            float k = opacity;
            if (d2 > inner2) {
                // s runs from 0 at the inner radius to 1 at the rim, and the strength falls along
                // a smooth curve: at s = 0.5 the factor is 1 - 0.25 * 2 = 0.5.
                const float s = (std::sqrt(d2) - inner) / fade;
                k *= 1.f - s * s * (3.f - 2.f * s);
            }
            uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            if (k >= 1.f) {
                std::copy(colour, colour + 4, p);
            } else {
                // Strength in 256ths, with 128 added below to round. A small gap can round to no
                // change: a difference of 1 at k8 = 100 gives 228 >> 8 = 0.
                const int k8 = static_cast<int>(k * 256.f + 0.5f);
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<uint8_t>(p[c] + (((colour[c] - p[c]) * k8 + 128) >> 8));
            }
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX >= minX) touched = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return touched;
}

struct StrokeCase {
    const char* name;
    int width, height;
    Brush brush;
    Vector2 from, to;  // stamped at 40 points along the line, over what the earlier left
};

class BrushStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(BrushStroke, PaintsTheSameBytesAndRectanglesAsTheTexelByTexelStamp) {
    const StrokeCase& c = GetParam();
    const size_t texels = static_cast<size_t>(c.width) * c.height;
    std::vector<uint8_t> fast(texels, 0), reference(texels * 4, 0);
    // Starts from a pattern of values 0 to 6 rather than a blank image, so blending over existing
    // content is compared too.
    for (size_t i = 0; i < texels * 4; ++i) reference[i] = static_cast<uint8_t>(i * 37 % 7);
    for (size_t i = 0; i < texels; ++i) fast[i] = reference[i * 4 + 3];
    for (int i = 0; i < 40; ++i) {
        // Divided by 39, not 40, so that the last stamp lands on the end point.
        const float t = static_cast<float>(i) / 39.f;
        const Vector2 uv = c.from + (c.to - c.from) * t;
        const PaintRect expected = ReferenceStamp(c.brush, reference.data(), c.width, c.height, uv);
        const PaintRect got = c.brush.Stamp(fast.data(), c.width, c.height, uv);
        // Stops at the first mismatch, since later stamps build on the same images and would only
        // repeat it.
        ASSERT_EQ(got, expected) << "stamp " << i;
        for (size_t k = 0; k < texels; ++k)
            ASSERT_EQ(fast[k], reference[k * 4 + 3]) << "stamp " << i << ", texel " << k;
    }
}

StrokeCase Stroke(const char* name, int width, int height, Brush brush, Vector2 from, Vector2 to) {
    return {name, width, height, brush, from, to};
}

const Engine::Color kWhite(1.f);

// The last case has a radius of 60 texels on a 40 x 40 image, so each stamp covers all of it and
// the clamping at the borders decides the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Table, BrushStroke,
    ::testing::Values(
        Stroke("vacbotBrush", 512, 512, Brush(0.08f, kWhite, 0.85f), {0.1f, 0.2f}, {0.6f, 0.3f}),
        Stroke("fullPowerBrush", 512, 512, Brush(0.16f, kWhite, 0.85f), {0.5f, 0.05f},
               {0.52f, 0.9f}),
        Stroke("crispAcrossTheEdges", 100, 60, Brush(0.3f), {-0.1f, -0.1f}, {1.1f, 1.1f}),
        Stroke("softAllTheWay", 128, 128, Brush(0.4f, kWhite, 0.f), {0.2f, 0.5f}, {0.8f, 0.5f}),
        Stroke("translucentColour", 96, 96,
               Brush(0.25f, Engine::Color(0.2f, 0.6f, 0.9f, 0.4f), 0.5f), {0.3f, 0.3f},
               {0.35f, 0.32f}),
        Stroke("tinyOffGrid", 200, 150, Brush(0.013f, kWhite, 0.7f), {0.123f, 0.456f},
               {0.877f, 0.51f}),
        Stroke("wholeCanvasAndBeyond", 40, 40, Brush(3.f, Engine::Color(0.f, 0.f, 0.f, 1.f), 0.9f),
               {0.f, 0.f}, {1.f, 0.5f})),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
