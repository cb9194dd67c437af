// What the last frame drew (benchmarks, tests, the debug overlay and the run's report read it).
#pragma once

namespace Engine {

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;  // after layer and frustum culling, summed over cameras
    int drawCalls = 0;         // colour passes
    int shadowDrawCalls = 0;
    int uiDrawCalls = 0;  // the screen-overlay canvases
    int triangles = 0;    // colour passes
    int shadowTriangles = 0;
    int uiTriangles = 0;
    int programSwitches = 0;
    int materialSwitches = 0;
    int particles = 0;  // sprites drawn, summed over cameras
    // Pixels the see-through draws' bounds cover on screen, summed: an upper bound of the
    // blended overdraw (divide by the screen's pixels for screens' worth).
    double blendedPixels = 0;

    // Every draw call and triangle the GPU was given this frame, all passes and the UI.
    int allDrawCalls() const { return drawCalls + shadowDrawCalls + uiDrawCalls; }
    int allTriangles() const { return triangles + shadowTriangles + uiTriangles; }
};

}  // namespace Engine
