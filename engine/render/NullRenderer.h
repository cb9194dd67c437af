// The renderer of headless runs: no GPU and no GL calls at all, and no work per frame.
// Statistics (cameras, culling) are worked out from the scene as it stands when asked.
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

    // What a renderer would see in this frame.
    const RenderStats& stats();

private:
    RenderStats _stats;
    std::vector<MeshRenderer*> _visible;
    int _shutdownHook = 0;
};

}  // namespace Engine
