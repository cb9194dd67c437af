// Brush stamping: which texels a stamp paints, at the centre, the edges and the corners.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/paint/Brush.h"

using Engine::Brush;
using Engine::PaintRect;
using Engine::Vector2;

namespace {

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
    const float r = c.scale * c.width * 0.5f;
    const float dx = x + 0.5f - c.uv.x * c.width, dy = y + 0.5f - c.uv.y * c.height;
    return dx * dx + dy * dy < r * r;
}

class BrushStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(BrushStamp, PaintsExactlyTheTexelsInsideTheDisc) {
    const StampCase& c = GetParam();
    std::vector<uint8_t> image(static_cast<size_t>(c.width) * c.height * 4, 0);
    const Brush brush(c.scale, Engine::Color(1.f), 1.f);
    const PaintRect rect = brush.Stamp(image.data(), c.width, c.height, c.uv);

    int count = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(y) * c.width + x) * 4];
            const bool painted = p[3] != 0;
            ASSERT_EQ(painted, Inside(c, x, y)) << "texel " << x << "," << y;
            if (painted) {
                ++count;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[3], 255);
            }
        }
    EXPECT_EQ(count, c.expectedCount);
    EXPECT_EQ(rect, c.expectedRect);
}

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
    std::vector<uint8_t> image(64 * 64 * 4, 0);
    const Brush brush(0.5f, Engine::Color(1.f), 0.f);  // radius 16, soft all the way
    brush.Stamp(image.data(), 64, 64, {0.5f, 0.5f});
    auto alpha = [&](int x) { return image[(32 * 64 + x) * 4 + 3]; };
    EXPECT_GT(alpha(32), 250);
    for (int x = 33; x < 47; ++x) EXPECT_GE(alpha(x - 1), alpha(x)) << x;
    EXPECT_LT(alpha(46), 40);
    EXPECT_EQ(alpha(48), 0);
}

TEST(Brush, TranslucentColourBlendsOverWhatIsThere) {
    std::vector<uint8_t> image(16 * 16 * 4, 0);
    const Brush brush(1.f, Engine::Color(1.f, 1.f, 1.f, 0.5f), 1.f);
    brush.Stamp(image.data(), 16, 16, {0.5f, 0.5f});
    EXPECT_EQ(image[(8 * 16 + 8) * 4 + 3], 64);  // 128 blended in at half strength
    brush.Stamp(image.data(), 16, 16, {0.5f, 0.5f});
    EXPECT_EQ(image[(8 * 16 + 8) * 4 + 3], 96);
}

}  // namespace
