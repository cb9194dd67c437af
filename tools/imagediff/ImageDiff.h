// How far two pictures of the same size are apart, pixel by pixel: the screenshot
// comparison that shows a change to the renderer leaves the game looking the same.
#pragma once
#include <cstdint>
#include <vector>

namespace Dustdash::Tools {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, any row order (both images the same)
};

struct ImageDifference {
    bool sameSize = true;
    int maxChannel = 0;      // the largest difference of one colour channel, 0 to 255
    double meanChannel = 0;  // mean absolute difference over the colour channels
    long long pixels = 0;    // pixels compared
    long long over = 0;      // pixels with a channel off by more than the tolerance
    double overPercent() const { return pixels ? 100.0 * over / pixels : 0.0; }
};

// Compares the colour channels (alpha is left out: screenshots are opaque). With `marked`,
// also draws the difference: the first image dimmed to grey, pixels over the tolerance in
// magenta, those within it but not equal in a faint blue.
ImageDifference CompareImages(const Image& a, const Image& b, int tolerance,
                              Image* marked = nullptr);

}  // namespace Dustdash::Tools
