// What a run of rendered frames cost: the largest and the mean number of draw calls, shadow
// draw calls and triangles per frame, and the 95th percentile of the frame time. Adding a
// frame never allocates: frame times go into fixed bins of 0.05 ms (up to 400 ms, longer ones
// count in the last bin).
#pragma once
#include <array>
#include <cstdint>

#include "engine/render/RenderStats.h"

namespace Engine {

class RenderStatsLog {
public:
    struct Figure {
        int max = 0;
        double mean = 0;
    };

    // One frame: what it drew (every pass and the UI) and how long it took.
    void Add(const RenderStats& frame, double frameMs);

    int frames() const { return _frames; }
    Figure drawCalls() const { return Of(_drawCalls); }  // all passes and the UI
    Figure shadowDrawCalls() const { return Of(_shadowDrawCalls); }
    Figure triangles() const { return Of(_triangles); }  // all passes and the UI
    // The frame time that 95 % of the frames stay within (the upper edge of its bin); 0
    // without frames.
    double frameMsP95() const;

private:
    struct Sum {
        int max = 0;
        int64_t total = 0;
    };
    Figure Of(const Sum& s) const;
    static void Count(Sum& s, int value);

    static constexpr double kBinMs = 0.05;
    static constexpr int kBins = 8000;
    int _frames = 0;
    Sum _drawCalls, _shadowDrawCalls, _triangles;
    std::array<uint32_t, kBins> _frameBins{};
};

}  // namespace Engine
