// A rectangle of texels that painting touched: what has to reach the GPU.
#pragma once
#include <algorithm>

namespace Engine {

struct PaintRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int xMax() const { return x + width; }
    int yMax() const { return y + height; }
    int area() const { return empty() ? 0 : width * height; }
    void Union(const PaintRect& o) {
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        const int x1 = std::max(xMax(), o.xMax()), y1 = std::max(yMax(), o.yMax());
        x = std::min(x, o.x);
        y = std::min(y, o.y);
        width = x1 - x;
        height = y1 - y;
    }
    friend bool operator==(const PaintRect&, const PaintRect&) = default;
};

}  // namespace Engine
