// The screenshot comparison: what counts as a difference, the tolerance, and the marked
// picture of where the differences are.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/imagediff/ImageDiff.h"

using Dustdash::Tools::CompareImages;
using Dustdash::Tools::Image;

namespace {

// Builds small pictures in memory, changes chosen bytes and checks what CompareImages reports
// about them. Flat makes an opaque picture of one colour, and Pixel gives a pointer to the four
// bytes of one pixel, so each test knows exactly which channel it disturbed. From there the tests
// go through the numbers, the refusal of pictures that do not match in shape, and the optional
// marked picture.
Image Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image im{w, h, {}};
    for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), {r, g, b, 255});
    return im;
}

// Rows are stored top to bottom without padding, four bytes a pixel. The pointer goes into the
// vector, so it is good only until the vector grows.
uint8_t* Pixel(Image& im, int x, int y) {
    return &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
}

}  // namespace

TEST(ImageDiff, CountsPixelsOffByMoreThanTheToleranceInAnyColourChannel) {
    struct Case {
        std::string what;
        int channel, delta, tolerance;
        long long over;
        int maxChannel;
    };
    const std::vector<Case> cases = {
        {"the same picture", 0, 0, 0, 0, 0}, {"within the tolerance", 1, 5, 8, 0, 5},
        {"at the tolerance", 2, 8, 8, 0, 8}, {"just over it", 0, 9, 8, 1, 9},
        {"exact comparison", 1, 1, 0, 1, 1}, {"alpha is not colour", 3, 200, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Image a = Flat(4, 3, 100, 120, 140);
        Image b = a;
        // The sum wraps in a byte: alpha 255 plus 200 becomes 199, still a real change that must
        // not count.
        Pixel(b, 2, 1)[c.channel] = static_cast<uint8_t>(Pixel(b, 2, 1)[c.channel] + c.delta);
        const auto d = CompareImages(a, b, c.tolerance);
        EXPECT_TRUE(d.sameSize) << c.what;
        EXPECT_EQ(d.pixels, 12) << c.what;
        EXPECT_EQ(d.over, c.over) << c.what;
        EXPECT_EQ(d.maxChannel, c.maxChannel) << c.what;
        // The mean runs over 12 pixels times 3 colour channels, so one channel off by 9 gives 9/36
        // = 0.25.
        EXPECT_DOUBLE_EQ(d.meanChannel, c.channel < 3 ? c.delta / 36.0 : 0.0) << c.what;
    }
}

TEST(ImageDiff, PicturesOfOtherSizesDoNotCompare) {
    // Both have 12 pixels, so comparing buffer lengths alone would let this pair through.
    const auto d = CompareImages(Flat(4, 3, 0, 0, 0), Flat(3, 4, 0, 0, 0), 8);
    EXPECT_FALSE(d.sameSize);
    EXPECT_EQ(d.pixels, 0);
    Image broken = Flat(2, 2, 0, 0, 0);
    // The stated size still matches, but 15 bytes remain where 2x2 needs 16.
    broken.rgba.pop_back();
    EXPECT_FALSE(CompareImages(Flat(2, 2, 0, 0, 0), broken, 8).sameSize);
}

TEST(ImageDiff, TheMarkedPictureShowsWhereTheyDiffer) {
    const Image a = Flat(3, 1, 90, 90, 90);
    Image b = a;
    Pixel(b, 1, 0)[0] = 200;  // far off
    Pixel(b, 2, 0)[1] = 92;   // a little
    Image marked;
    const auto d = CompareImages(a, b, 8, &marked);
    EXPECT_EQ(d.over, 1);
    ASSERT_EQ(marked.rgba.size(), a.rgba.size());
    const uint8_t* same = Pixel(marked, 0, 0);
    const uint8_t* far = Pixel(marked, 1, 0);
    const uint8_t* near = Pixel(marked, 2, 0);
    EXPECT_TRUE(same[0] == same[1] && same[1] == same[2] && same[0] < 90) << "dimmed grey";
    EXPECT_EQ(std::vector<int>(far, far + 3), (std::vector<int>{255, 0, 255}));
    EXPECT_GT(near[2], near[0]) << "a faint blue";
}
