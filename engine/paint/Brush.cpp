// Stamping a round brush into a CPU image, one row span at a time.
#include "engine/paint/Brush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

DD_RECORD(Brush) {
    f.Field("scale", &Brush::_scale);
    f.Field("color", &Brush::_color);
    f.Field("hardness", &Brush::_hardness);
}

PaintRect Brush::Stamp(uint8_t* mask, int width, int height, const Vector2& uv,
                       bool* changed) const {
    PaintRect touched;
    bool any = false;
    if (changed) *changed = false;
    if (!mask || width <= 0 || height <= 0 || !(_scale > 0.f)) return touched;
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return touched;
    const float r = _scale * static_cast<float>(width) * 0.5f;
    const float cx = uv.x * static_cast<float>(width), cy = uv.y * static_cast<float>(height);
    const float inner = r * _hardness, inner2 = inner * inner, r2 = r * r;
    const float fade = std::max(r - inner, 1e-6f);
    const int target = static_cast<int>(std::lround(Math::Clamp01(_color.a) * 255.f));
    const float opacity = Math::Clamp01(_color.a);
    // Inside the hard core every texel moves by the opacity alone; each texel moves by k8 / 256
    // of the way to the target, rounded.
    const int core8 = static_cast<int>(opacity * 256.f + 0.5f);

    // Texel (x, y) has its centre at (x + 0.5, y + 0.5).
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r - 0.5f)) + 1);
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + r - 0.5f)) - 1);
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = y0; y <= y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float dy2 = dy * dy;
        const float span2 = r2 - dy2;
        if (span2 <= 0.f) continue;
        const float span = std::sqrt(span2);
        int x0 = std::max(0, static_cast<int>(std::floor(cx - span - 0.5f)) + 1);
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(cx + span - 0.5f)) - 1);
        const auto distance2 = [&](int x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            return dx * dx + dy2;
        };
        // The square root's rounding may take in a texel at either end that lies on or
        // outside the rim; inside the trimmed span every texel is strictly inside.
        while (x0 <= x1 && distance2(x0) >= r2) ++x0;
        while (x1 >= x0 && distance2(x1) >= r2) --x1;
        if (x0 > x1) continue;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1);
        minY = std::min(minY, y), maxY = y;
        uint8_t* row = mask + static_cast<size_t>(y) * static_cast<size_t>(width);

        // The core: texels at or within the inner radius, a run in the middle of the span
        // (the distance only grows away from the centre column), found as the span was.
        int c0 = x1 + 1, c1 = x1;
        if (inner2 - dy2 >= 0.f) {
            const float core = std::sqrt(inner2 - dy2);
            c0 = std::clamp(static_cast<int>(std::floor(cx - core - 0.5f)) + 1, x0, x1 + 1);
            c1 = std::clamp(static_cast<int>(std::ceil(cx + core - 0.5f)) - 1, c0 - 1, x1);
            while (c0 > x0 && distance2(c0 - 1) <= inner2) --c0;
            while (c0 <= c1 && distance2(c0) > inner2) ++c0;
            while (c1 < x1 && distance2(c1 + 1) <= inner2) ++c1;
            while (c1 >= c0 && distance2(c1) > inner2) --c1;
            if (c0 > c1) c0 = x1 + 1, c1 = x1;  // no core on this row
        }
        // The soft rim on either side of the core: the falloff at each texel's distance (at
        // full strength, k >= 1, the blend lands on the target as a plain write would). No
        // branch in the loop, so it runs several texels at a time.
        unsigned diff = 0;
        const auto rim = [&](int from, int to) {
            for (int x = from; x <= to; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float s = (std::sqrt(dx * dx + dy2) - inner) / fade;
                const float k = opacity * (1.f - s * s * (3.f - 2.f * s));
                const int k8 = static_cast<int>(k * 256.f + 0.5f);
                const int before = row[x];
                const int after = before + (((target - before) * k8 + 128) >> 8);
                diff |= static_cast<unsigned>(before ^ after);
                row[x] = static_cast<uint8_t>(after);
            }
        };
        rim(x0, std::min(c0, x1 + 1) - 1);
        if (c0 <= c1) {
            if (core8 == 256) {
                unsigned differs = 0;
                for (int x = c0; x <= c1; ++x) differs |= static_cast<unsigned>(row[x] ^ target);
                if (differs) std::memset(row + c0, target, static_cast<size_t>(c1 - c0 + 1));
                diff |= differs;
            } else {
                for (int x = c0; x <= c1; ++x) {
                    const int before = row[x];
                    const int after = before + (((target - before) * core8 + 128) >> 8);
                    diff |= static_cast<unsigned>(before ^ after);
                    row[x] = static_cast<uint8_t>(after);
                }
            }
            rim(c1 + 1, x1);
        }
        any = any || diff != 0;
    }
    if (maxX >= minX) touched = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    if (changed) *changed = any;
    return touched;
}

}  // namespace Engine
