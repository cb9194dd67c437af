// Headless rendering: statistics on request only.
#include "engine/render/NullRenderer.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Keeps one statistics-only renderer in the current runtime's slot; without a runtime, or when one
// is already there, installing does nothing. The hook added here calls Uninstall at shutdown,
// which destroys the renderer and resets RenderSettings. In between, stats() does its culling only
// when asked.
void NullRenderer::Install() {
    Runtime* rt = Runtime::Get();
    if (!rt) return;
    // The runtime's own renderer, until its shutdown.
    std::unique_ptr<NullRenderer>& renderer = rt->Slot<NullRenderer>();
    if (renderer) return;
    renderer = std::make_unique<NullRenderer>();
    renderer->_shutdownHook = rt->AddHook(Phase::Shutdown, 0, [] { Uninstall(); });
}

void NullRenderer::Uninstall() {
    if (!instance()) return;
    std::unique_ptr<NullRenderer>& renderer = Runtime::Get()->Slot<NullRenderer>();
    Runtime::Get()->RemoveHook(renderer->_shutdownHook);
    renderer.reset();
    RenderSettings::Reset();
}

NullRenderer* NullRenderer::instance() {
    return Runtime::CurrentSlot<NullRenderer>();
}

// Counts afresh on each call and overwrites the result returned before. A mesh renderer seen by
// two cameras counts twice.
const RenderStats& NullRenderer::stats() {
    _stats = RenderStats{};
    for (Camera* cam : Camera::allCameras()) {
        _visible.clear();
        RenderWorld::Cull(*cam, _visible);
        ++_stats.cameras;
        _stats.visibleRenderers += static_cast<int>(_visible.size());
    }
    return _stats;
}

}  // namespace Engine
