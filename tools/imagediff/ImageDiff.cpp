// The per-pixel comparison of two pictures.
#include "tools/imagediff/ImageDiff.h"

#include <algorithm>
#include <cstdlib>

namespace Dustdash::Tools {

// Makes one pass over both pixel buffers, gathering the largest gap, the running sum and the
// over-tolerance count, and painting the marked picture as it goes.
ImageDifference CompareImages(const Image& a, const Image& b, int tolerance, Image* marked) {
    ImageDifference d;
    const size_t n = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    // The buffer lengths are checked too, since the loop indexes by n alone; on a mismatch
    // `marked` is left untouched.
    if (a.width != b.width || a.height != b.height || a.rgba.size() != n * 4 ||
        b.rgba.size() != n * 4) {
        d.sameSize = false;
        return d;
    }
    if (marked) {
        marked->width = a.width;
        marked->height = a.height;
        // Sets alpha to opaque, as the loop writes only the first three bytes.
        marked->rgba.assign(n * 4, 255);
    }
    long long sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &a.rgba[i * 4];
        const uint8_t* q = &b.rgba[i * 4];
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
            worst = std::max(worst, delta);
            sum += delta;
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        // A gap equal to the tolerance still passes.
        if (worst > tolerance) ++d.over;
        if (marked) {
            uint8_t* m = &marked->rgba[i * 4];
            // A weighted grey cut to a third: white gives 2550 / 10 / 3 = 85, so marks stand out.
            const auto grey = static_cast<uint8_t>((p[0] * 3 + p[1] * 6 + p[2]) / 10 / 3);
            m[0] = m[1] = m[2] = grey;
            if (worst > tolerance) {
                m[0] = 255, m[1] = 0, m[2] = 255;
            } else if (worst > 0) {
                m[2] = static_cast<uint8_t>(std::min(255, grey + 120));
            }
        }
    }
    d.pixels = static_cast<long long>(n);
    // Three samples per pixel; empty pictures give 0 instead of dividing by zero.
    d.meanChannel = n ? static_cast<double>(sum) / static_cast<double>(n * 3) : 0.0;
    return d;
}

}  // namespace Dustdash::Tools
