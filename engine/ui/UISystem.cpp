// Registration of the UI's frame hooks and of its canvases and raycasters.
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIRenderer.h"

namespace Engine {

void UISystem::Install() {
    if (s_installed) return;
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    s_installed = true;
    // The touchscreen must be updated before the events read it.
    Touchscreen::current();
    runtime->AddHook(Phase::Input, kCanvasUpdateOrder, &Canvas::UpdateCanvases);
    runtime->AddHook(Phase::Input, EventSystem::kUpdateOrder, [] {
        if (!s_raycasters.empty()) EventSystem::Process();
    });
    runtime->AddHook(Phase::LateUpdate, kLayoutOrder, &Canvas::UpdateCanvases);
    runtime->AddHook(Phase::Render, kRenderOrder, &UISystem::Render);
    runtime->AddHook(Phase::Shutdown, 0, &UISystem::Shutdown);
}

void UISystem::Add(Canvas* c) {
    Install();
    if (std::find(s_canvases.begin(), s_canvases.end(), c) == s_canvases.end())
        s_canvases.push_back(c);
}

void UISystem::Remove(Canvas* c) {
    std::erase(s_canvases, c);
}

void UISystem::Add(BaseRaycaster* r) {
    Install();
    if (std::find(s_raycasters.begin(), s_raycasters.end(), r) == s_raycasters.end())
        s_raycasters.push_back(r);
}

void UISystem::Remove(BaseRaycaster* r) {
    std::erase(s_raycasters, r);
}

void UISystem::Render() {
    // Without a GL renderer (headless runs) there is nothing to draw into.
    if (s_canvases.empty()) return;
    UIRenderer::RenderCanvases(s_canvases);
}

void UISystem::Shutdown() {
    s_canvases.clear();
    s_raycasters.clear();
    EventSystem::Reset();
    LayoutRebuilder::Reset();
    UIRenderer::Shutdown();
    s_installed = false;
}

}  // namespace Engine
