// Pointer processing: one touch's press, movement, drag and release turned into UI events.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Camera.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/InsertionSort.h"
#include "engine/ui/UISystem.h"

namespace Engine {

// Follows the primary touch from press to release and sends the matching UI events to the objects
// under it. Process drives it: a press is raycast and recorded in the shared pointer data, later
// frames update the hovered objects and any drag, and the release ends both. That data and the
// list of enabled event systems live in a State owned by the runtime, so the static queries first
// check that one exists.
DD_COMPONENT(EventSystem) {
    f.Field("pixelDragThreshold", &EventSystem::_pixelDragThreshold);
}

namespace {

struct State {
    PointerEventData pointer;
    std::vector<RaycastResult> results;    // reused every frame
    std::vector<Ref<GameObject>> leaving;  // reused at every exit of all hovered objects
    // Enabled event systems in enabling order; the first one is current.
    std::vector<EventSystem*> systems;
    // True from a press until its release has been processed, so a touch that simply vanishes
    // still gets finished.
    bool pressHeld = false;
};

// Each runtime has its own pointer and event systems.
struct Events : RuntimeSystem {
    explicit Events(Runtime&) {}
    State state;
};

// For the components and the UI's hooks, which only run inside a runtime.
State& S() {
    return Runtime::Get()->System<Events>().state;
}

const State* Existing() {
    const Events* e = Runtime::FindCurrentSystem<Events>();
    // Null when the current runtime has no such state, which lets the queries be called at any
    // time.
    return e ? &e->state : nullptr;
}

constexpr float kDoubleClickTime = 0.3f;

// Orders hits topmost first, each test deciding only when the ones before it tie. Camera depth
// counts only if both raycasters have a camera, so a screen-overlay canvas goes straight to the
// priorities.
bool Ranks(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
        const Camera* ca = a.module->eventCamera();
        const Camera* cb = b.module->eventCamera();
        if (ca && cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
        if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
            return a.module->sortOrderPriority() > b.module->sortOrderPriority();
        if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
            return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are compared only between hits of the same raycaster; across raycasters the distance
    // decides next.
    if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

// Finds the nearest object that is an ancestor of both, where either object may itself be the
// answer. Null for separate hierarchies, which makes the callers' walks run up to the root.
Transform* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t;
    return nullptr;
}

// Moves the hover from the old object to the new one, notifying only the parents that differ.
// Going from C in A/B/C to D in A/D exits C and then B, and enters D; A stays hovered and hears
// nothing.
void HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    auto& hovered = data.hovered();
    if (!newEnter || !data.pointerEnter()) {
        // Set aside: an exit handler may change what is hovered.
        auto& leaving = S().leaving;
        leaving.swap(hovered);
        hovered.clear();
        for (auto& h : leaving)
            if (h)
                ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data,
                                                            &IPointerExitHandler::OnPointerExit);
        leaving.clear();
        data.SetPointerEnter(nullptr);
        if (!newEnter) return;
    }
    if (data.pointerEnter() == newEnter) return;
    Transform* common = CommonRoot(data.pointerEnter(), newEnter);
    if (GameObject* old = data.pointerEnter()) {
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) {
            GameObject* go = t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(go, data,
                                                        &IPointerExitHandler::OnPointerExit);
            // Also drops entries whose object has been destroyed in the meantime.
            std::erase_if(hovered, [go](const Ref<GameObject>& h) { return h.get() == go || !h; });
        }
    }
    // Set before the enter handlers run, so they already see the new object in the data.
    data.SetPointerEnter(newEnter);
    for (Transform* t = newEnter->transform(); t && t != common; t = t->parent()) {
        GameObject* go = t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(go, data,
                                                     &IPointerEnterHandler::OnPointerEnter);
        hovered.push_back(go);
    }
}

int DragThreshold() {
    EventSystem* es = EventSystem::current();
    return es ? es->pixelDragThreshold() : 10;
}

// Raycasts the pointer at its current position; returns the object it is over.
GameObject* Raycast(PointerEventData& data) {
    State& s = S();
    EventSystem::RaycastAll(data, s.results);
    // No hit gives an empty result, so the pointer counts as being over nothing and null is
    // returned.
    RaycastResult top = s.results.empty() ? RaycastResult{} : s.results.front();
    data.SetPointerCurrentRaycast(top);
    return top.gameObject.get();
}

void Press(PointerEventData& data, GameObject* current) {
    // These resets come before any handler runs, so a press handler can still change them, for
    // example turn the drag threshold off for this press.
    data.SetEligibleForClick(true);
    data.SetDelta(Vector2{0.f});
    data.SetDragging(false);
    data.SetUseDragThreshold(true);
    data.SetPressPosition(data.position());
    data.SetPointerPressRaycast(data.pointerCurrentRaycast());
    HandleEnterExit(data, current);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, data, &IPointerDownHandler::OnPointerDown);
    // An object that handles only clicks still becomes the pressed one, which Release needs in
    // order to click it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    const float now = Time::unscaledTime();
    if (pressed && pressed == data.pointerPress() && now - data.clickTime() < kDoubleClickTime)
        data.SetClickCount(data.clickCount() + 1);
    else
        data.SetClickCount(1);
    data.SetClickTime(now);
    data.SetPointerPress(pressed);
    data.SetRawPointerPress(current);
    // Looked up separately from the pressed object: a press on a button inside a draggable list
    // presses the button but would drag the list.
    data.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(current));
}

void Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag();
    if (!drag) return;
    if (!data.dragging()) {
        const Vector2 moved = data.pressPosition() - data.position();
        const float threshold = static_cast<float>(DragThreshold());
        // Compares squared lengths to avoid a root. With a threshold of 10, a move of (6, 8) gives
        // 100 against 100 and starts the drag, while (6, 7) gives 85 and does not.
        if (data.useDragThreshold() && glm::dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        data.SetDragging(true);
    }
    if (!data.IsPointerMoving()) return;
    // Dragging something other than what was pressed ends the press without a click.
    if (data.pointerPress() && data.pointerPress() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data,
                                                  &IPointerUpHandler::OnPointerUp);
        data.SetEligibleForClick(false);
        data.SetPointerPress(nullptr);
        data.SetRawPointerPress(nullptr);
    }
    // Read again instead of using the local pointer, because the handlers called above receive the
    // data and may have changed it.
    if (data.pointerDrag())
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag(), data, &IDragHandler::OnDrag);
}

// Sends up, then click, then end of drag, and clears the press only afterwards so that those
// handlers can still read it.
void Release(PointerEventData& data, GameObject* current) {
    if (GameObject* pressed = data.pointerPress())
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    GameObject* pressed = data.pointerPress();
    // A click needs the release to resolve to the same handler as the press, so sliding off a
    // button before lifting does not click it. Drag clears both the pressed object and the
    // eligibility when something else is dragged.
    if (pressed && pressed == clickHandler && data.eligibleForClick())
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, data,
                                                     &IPointerClickHandler::OnPointerClick);
    // A drag that never passed the threshold had no begin event, so it gets no end event either.
    if (data.pointerDrag() && data.dragging())
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag(), data,
                                                &IEndDragHandler::OnEndDrag);
    data.SetEligibleForClick(false);
    data.SetPointerPress(nullptr);
    data.SetRawPointerPress(nullptr);
    data.SetDragging(false);
    data.SetPointerDrag(nullptr);
    // A finger that lifts is over nothing any more.
    HandleEnterExit(data, nullptr);
}

}  // namespace

void EventSystem::OnEnable() {
    auto& v = S().systems;
    // The check keeps a system from being listed twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    UISystem::Install();
}

void EventSystem::OnDisable() {
    std::erase(S().systems, this);
}

EventSystem* EventSystem::current() {
    const State* s = Existing();
    return s && !s->systems.empty() ? s->systems.front() : nullptr;
}

const PointerEventData& EventSystem::pointerData() {
    // Stands in when there is no state, so the returned reference is always valid.
    static const PointerEventData none;
    const State* s = Existing();
    return s ? s->pointer : none;
}

bool EventSystem::IsPointerOverGameObject() {
    const State* s = Existing();
    return s && s->pointer.pointerEnter() != nullptr;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    const auto& raycasters = UISystem::raycasters();
    // By index: a raycaster may enable or disable others while it is asked.
    for (size_t i = 0; i < raycasters.size(); ++i) {
        BaseRaycaster* r = raycasters[i];
        if (!r || !r->IsAlive() || !r->isActiveAndEnabled()) continue;
        Guard(r, "Raycast", [&] { r->Raycast(eventData, results); });
    }
    // Equal hits keep the order they came in.
    InsertionSort(results.begin(), results.end(), Ranks);
}

void EventSystem::Process() {
    // S() dereferences the runtime, so this has to come first.
    if (!Runtime::Get()) return;
    State& s = S();
    const TouchControl& touch = Touchscreen::current()->primaryTouch();
    const bool pressed = touch.wasPressedThisFrame();
    const bool released = touch.wasReleasedThisFrame();
    // A held press keeps processing going even when the touch reports nothing, so that its release
    // below is reached.
    if (!touch.isPressed() && !pressed && !released && !s.pressHeld) return;
    PointerEventData& data = s.pointer;
    data.Reset();

    if (pressed) {
        // A release that never came (the touch was cancelled) ends the old press first.
        if (s.pressHeld) {
            Release(data, data.pointerEnter());
            s.pressHeld = false;
        }
        data.SetPointerId(touch.touchId());
        // The press is raycast where the touch began, not where it is now; movement within the
        // same frame is handled as a move further down.
        data.SetPosition(touch.startPosition());
        data.SetDelta(Vector2{0.f});
        GameObject* current = Raycast(data);
        Press(data, current);
        s.pressHeld = true;
    }
    if (!s.pressHeld) return;

    const Vector2 position = touch.position();
    // On the frame of the press this is skipped unless the touch has already moved. On later
    // frames it runs even for a still finger, since the objects beneath it may have changed.
    if (!pressed || position != data.position()) {
        // The delta must be taken before the stored position is overwritten.
        data.SetDelta(position - data.position());
        data.SetPosition(position);
        GameObject* current = Raycast(data);
        HandleEnterExit(data, current);
        Drag(data);
    }
    // Not tied to an earlier frame: a tap that starts and ends within one frame gets its press and
    // release in the same call.
    if (released || !touch.isPressed()) {
        Release(data, data.pointerCurrentRaycast().gameObject.get());
        s.pressHeld = false;
    }
}

void EventSystem::Reset() {
    if (!Runtime::Get()) return;
    State& s = S();
    // Forgets the pointer without sending exit, up or end-of-drag events.
    s.pointer = PointerEventData{};
    s.results.clear();
    s.leaving.clear();
    s.systems.clear();
    s.pressHeld = false;
}

}  // namespace Engine
