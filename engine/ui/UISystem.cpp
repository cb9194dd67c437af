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

// Hooks the UI into a runtime's frame and keeps the lists those hooks work from. Constructing the
// State registers the hooks: canvases are updated in the input phase before events are processed,
// updated again late in LateUpdate, then drawn in the render phase. Add and Remove edit the lists,
// which hold borrowed pointers, so an entry must be removed before its object dies. The hooks
// capture the State's address, so it must not move while they can run.
struct UISystem::State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        // The touchscreen must be updated before the events read it.
        Touchscreen::current();
        runtime.AddHook(Phase::Input, kCanvasUpdateOrder, &Canvas::UpdateCanvases);
        runtime.AddHook(Phase::Input, EventSystem::kUpdateOrder, [this] {
            if (!raycasters.empty()) EventSystem::Process();
        });
        runtime.AddHook(Phase::LateUpdate, kLayoutOrder, &Canvas::UpdateCanvases);
        runtime.AddHook(Phase::Render, kRenderOrder, [this] {
            // Without a GL renderer (headless runs) there is nothing to draw into.
            if (!canvases.empty()) UIRenderer::RenderCanvases(canvases);
        });
        runtime.AddHook(Phase::Shutdown, 0, [this] {
            canvases.clear();
            raycasters.clear();
            EventSystem::Reset();
            LayoutRebuilder::Reset();
            UIRenderer::Shutdown();
        });
    }
    std::vector<Canvas*> canvases;
    std::vector<BaseRaycaster*> raycasters;
};

// Asking for the system is the whole job: constructing its State registers the hooks.
void UISystem::Install() {
    Runtime::CurrentSystem<State>();
}

bool UISystem::installed() {
    const Runtime* rt = Runtime::Get();
    return rt && rt->FindSystem<State>();
}

// A second Add of the same canvas is ignored and keeps its first position.
void UISystem::Add(Canvas* c) {
    if (State* st = Runtime::CurrentSystem<State>())
        if (std::find(st->canvases.begin(), st->canvases.end(), c) == st->canvases.end())
            st->canvases.push_back(c);
}

// Does nothing for a canvas that is not listed.
void UISystem::Remove(Canvas* c) {
    if (State* st = Runtime::CurrentSystem<State>()) std::erase(st->canvases, c);
}

void UISystem::Add(BaseRaycaster* r) {
    if (State* st = Runtime::CurrentSystem<State>())
        if (std::find(st->raycasters.begin(), st->raycasters.end(), r) == st->raycasters.end())
            st->raycasters.push_back(r);
}

void UISystem::Remove(BaseRaycaster* r) {
    if (State* st = Runtime::CurrentSystem<State>()) std::erase(st->raycasters, r);
}

// Returns the live list, so adding or removing while iterating over it can invalidate iterators;
// without a State it is a shared empty list.
const std::vector<Canvas*>& UISystem::canvases() {
    static const std::vector<Canvas*> none;
    const State* st = Runtime::CurrentSystem<State>();
    return st ? st->canvases : none;
}

const std::vector<BaseRaycaster*>& UISystem::raycasters() {
    static const std::vector<BaseRaycaster*> none;
    const State* st = Runtime::CurrentSystem<State>();
    return st ? st->raycasters : none;
}

}  // namespace Engine
