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

PaintRect Brush::Stamp(uint8_t* rgba, int width, int height, const Vector2& uv,
                       bool* changed) const {
    PaintRect touched;
    bool any = false;
    if (!rgba || width <= 0 || height <= 0 || !(_scale > 0.f)) return touched;
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return touched;
    const float r = _scale * static_cast<float>(width) * 0.5f;
    const float cx = uv.x * static_cast<float>(width), cy = uv.y * static_cast<float>(height);
    const float inner = r * _hardness, inner2 = inner * inner, r2 = r * r;
    const float fade = std::max(r - inner, 1e-6f);

    uint8_t colour[4];
    for (int c = 0; c < 4; ++c)
        colour[c] = static_cast<uint8_t>(std::lround(Math::Clamp01(_color[c]) * 255.f));
    const float opacity = Math::Clamp01(_color.a);

    uint32_t solid;
    std::memcpy(&solid, colour, 4);

    // Texel (x, y) has its centre at (x + 0.5, y + 0.5).
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r - 0.5f)) + 1);
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + r - 0.5f)) - 1);
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = y0; y <= y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float span2 = r2 - dy * dy;
        if (span2 <= 0.f) continue;
        const float span = std::sqrt(span2);
        int x0 = std::max(0, static_cast<int>(std::floor(cx - span - 0.5f)) + 1);
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(cx + span - 0.5f)) - 1);
        const auto distance2 = [&](int x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            return dx * dx + dy * dy;
        };
        // The square root's rounding may take in a texel at either end that lies on or
        // outside the rim; inside the trimmed span every texel is strictly inside.
        while (x0 <= x1 && distance2(x0) >= r2) ++x0;
        while (x1 >= x0 && distance2(x1) >= r2) --x1;
        if (x0 > x1) continue;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1);
        minY = std::min(minY, y), maxY = y;
        uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            // A texel that already holds the brush colour stays as it is whatever the
            // strength, so the floor painted earlier costs one comparison per texel.
            uint32_t current;
            std::memcpy(&current, p, 4);
            if (current == solid) continue;
            const float d2 = distance2(x);
            float k = opacity;
            if (d2 > inner2) {
                const float s = (std::sqrt(d2) - inner) / fade;
                k *= 1.f - s * s * (3.f - 2.f * s);
            }
            if (k >= 1.f) {
                std::memcpy(p, &solid, 4);
                any = true;
            } else {
                // Fixed-point blend: k in 1/256ths, rounded.
                const int k8 = static_cast<int>(k * 256.f + 0.5f);
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<uint8_t>(p[c] + (((colour[c] - p[c]) * k8 + 128) >> 8));
                uint32_t after;
                std::memcpy(&after, p, 4);
                any = any || after != current;
            }
        }
    }
    if (maxX >= minX) touched = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    if (changed) *changed = any;
    return touched;
}

}  // namespace Engine
