// Headless rendering: statistics on request only.
#include "engine/render/NullRenderer.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

namespace {
std::unique_ptr<NullRenderer> s_null;
}

void NullRenderer::Install() {
    Runtime* rt = Runtime::Get();
    if (!rt || s_null) return;
    s_null = std::make_unique<NullRenderer>();
    s_null->_shutdownHook = rt->AddHook(Phase::Shutdown, 0, [] { Uninstall(); });
}

void NullRenderer::Uninstall() {
    if (!s_null) return;
    if (Runtime* rt = Runtime::Get()) rt->RemoveHook(s_null->_shutdownHook);
    s_null.reset();
    RenderSettings::Reset();
}

NullRenderer* NullRenderer::instance() {
    return s_null.get();
}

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
