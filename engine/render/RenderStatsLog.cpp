// Frame figures summed over a run.
#include "engine/render/RenderStatsLog.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Keeps a running maximum and sum per counter and a histogram of frame times, from which the means
// and the percentile are worked out on request.
void RenderStatsLog::Count(Sum& s, int value) {
    s.max = std::max(s.max, value);
    s.total += value;
}

void RenderStatsLog::Add(const RenderStats& frame, double frameMs) {
    ++_frames;
    Count(_drawCalls, frame.allDrawCalls());
    Count(_shadowDrawCalls, frame.shadowDrawCalls);
    Count(_triangles, frame.allTriangles());
    // NaN and infinite times count in bin 0, as do negative ones; 16.67 ms gives 333.4, so bin
    // 333.
    const double bin = std::isfinite(frameMs) ? std::floor(std::max(frameMs, 0.0) / kBinMs) : 0;
    ++_frameBins[static_cast<size_t>(std::min(bin, static_cast<double>(kBins - 1)))];
}

RenderStatsLog::Figure RenderStatsLog::Of(const Sum& s) const {
    if (_frames == 0) return {};
    return {s.max, static_cast<double>(s.total) / _frames};
}

double RenderStatsLog::frameMsP95() const {
    if (_frames == 0) return 0;
    // The smallest bin edge with at least 95 % of the frames at or below it.
    const int64_t need = (static_cast<int64_t>(_frames) * 95 + 99) / 100;
    // The count needed is rounded up: 50 frames give (4750 + 99) / 100 = 48.
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += _frameBins[static_cast<size_t>(i)];
        if (seen >= need) return (i + 1) * kBinMs;
    }
    return kBins * kBinMs;
}

}  // namespace Engine
