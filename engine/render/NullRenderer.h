// The renderer of headless runs: no GPU and no GL calls at all. It keeps the frame's
// bookkeeping (cameras, culling) so statistics and camera maths behave as with a window.
#pragma once
#include <vector>

#include "engine/render/RenderStats.h"

namespace Engine {

class MeshRenderer;

class NullRenderer {
public:
    // Hooks into the current runtime's frame (Phase::Render, order 0) until its shutdown.
    static void Install();
    static void Uninstall();
    static NullRenderer* instance();

    void RenderFrame();
    const RenderStats& stats() const { return _stats; }

private:
    RenderStats _stats;
    std::vector<MeshRenderer*> _visible;
    int _hook = 0, _shutdownHook = 0;
};

}  // namespace Engine
