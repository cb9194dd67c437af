// Painting costs: one brush stamp into a floor's mask, and what a frame of painting sends to
// the GPU (the changed rectangle) against sending the whole mask.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/paint/Brush.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kMask = 512;

// One stamp at the vacbot's brush sizes (0.08 at no power, 0.16 at full power).
void BM_BrushStamp(benchmark::State& state) {
    std::vector<uint8_t> mask(static_cast<size_t>(kMask) * kMask, 0);
    const Engine::Brush brush(static_cast<float>(state.range(0)) / 100.f, Engine::Color(1.f), 0.8f);
    float u = 0.1f;
    for (auto _ : state) {
        const auto r = brush.Stamp(mask.data(), kMask, kMask, {u, 0.5f});
        benchmark::DoNotOptimize(r);
        u += 0.001f;
        if (u > 0.9f) u = 0.1f;
    }
    state.SetLabel("brush scale " + std::to_string(state.range(0) / 100.0).substr(0, 4));
}
BENCHMARK(BM_BrushStamp)->Arg(8)->Arg(16);

// A vacbot crossing a floor at 6 units a second on a 10-unit floor, one physics step (0.02 s)
// of painting per frame: bytes that go up per frame as a sub-rectangle, against the whole mask.
void BM_UploadBytesPerFrame(benchmark::State& state) {
    Engine::Texture mask(kMask, kMask, Engine::Color(0.f), Engine::TextureFormat::Alpha8);
    const Engine::Brush brush(static_cast<float>(state.range(0)) / 100.f);
    double subBytes = 0, frames = 0;
    float t = 0;
    for (auto _ : state) {
        mask.ClearDirty();
        t += 0.02f;
        const float u = 0.5f + 0.4f * std::sin(t * 0.6f), v = std::fmod(t * 0.6f, 1.f);
        const auto r = brush.Stamp(mask.data(), kMask, kMask, {u, v});
        mask.MarkDirtyRegion(r.x, r.y, r.width, r.height);
        const auto& d = mask.dirtyRegion();
        subBytes += static_cast<double>(d.width) * d.height;
        frames += 1;
    }
    state.counters["subrect_bytes_per_frame"] = subBytes / frames;
    state.counters["whole_bytes_per_frame"] = static_cast<double>(kMask) * kMask;
    state.counters["ratio"] = subBytes / frames / (static_cast<double>(kMask) * kMask);
}
BENCHMARK(BM_UploadBytesPerFrame)->Arg(8)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
