// What the last frame drew (benchmarks, tests and the debug overlay read it).
#pragma once

namespace Engine {

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;  // after layer and frustum culling, summed over cameras
    int drawCalls = 0;         // colour passes
    int shadowDrawCalls = 0;
    int triangles = 0;
    int programSwitches = 0;
    int materialSwitches = 0;
    int particles = 0;  // sprites drawn, summed over cameras
};

}  // namespace Engine
