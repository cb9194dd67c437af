// The state of one pointer as the UI event system sees it, handed to every pointer event.
// Positions are screen pixels with the origin at the bottom-left corner.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class PointerEventData : public BaseEventData {
public:
    int pointerId() const { return _pointerId; }
    void SetPointerId(int id) { _pointerId = id; }
    Vector2 position() const { return _position; }
    void SetPosition(const Vector2& p) { _position = p; }
    // Movement since the previous processing of this pointer.
    Vector2 delta() const { return _delta; }
    void SetDelta(const Vector2& d) { _delta = d; }
    // Where the current (or last) press began.
    Vector2 pressPosition() const { return _pressPosition; }
    void SetPressPosition(const Vector2& p) { _pressPosition = p; }
    // Raised when a press begins; lowered when it ends (or when a drag moves it to
    // another object), so a click can only follow a press.
    bool eligibleForClick() const { return _eligibleForClick; }
    void SetEligibleForClick(bool v) { _eligibleForClick = v; }
    bool dragging() const { return _dragging; }
    void SetDragging(bool v) { _dragging = v; }
    bool useDragThreshold() const { return _useDragThreshold; }
    void SetUseDragThreshold(bool v) { _useDragThreshold = v; }
    // Game time of the last click, and clicks in a row.
    float clickTime() const { return _clickTime; }
    void SetClickTime(float t) { _clickTime = t; }
    int clickCount() const { return _clickCount; }
    void SetClickCount(int n) { _clickCount = n; }

    // The object the pointer is over, the one that took the press, the one being dragged.
    GameObject* pointerEnter() const { return _pointerEnter.get(); }
    void SetPointerEnter(GameObject* go) { _pointerEnter = go; }
    GameObject* pointerPress() const { return _pointerPress.get(); }
    void SetPointerPress(GameObject* go) { _pointerPress = go; }
    GameObject* rawPointerPress() const { return _rawPointerPress.get(); }
    void SetRawPointerPress(GameObject* go) { _rawPointerPress = go; }
    GameObject* pointerDrag() const { return _pointerDrag.get(); }
    void SetPointerDrag(GameObject* go) { _pointerDrag = go; }
    // The topmost hit under the pointer now, and the one when the press began.
    const RaycastResult& pointerCurrentRaycast() const { return _currentRaycast; }
    void SetPointerCurrentRaycast(const RaycastResult& r) { _currentRaycast = r; }
    const RaycastResult& pointerPressRaycast() const { return _pressRaycast; }
    void SetPointerPressRaycast(const RaycastResult& r) { _pressRaycast = r; }
    // Objects that got an enter and no exit yet, innermost first.
    std::vector<Ref<GameObject>>& hovered() { return _hovered; }

    bool IsPointerMoving() const { return _delta.x != 0.f || _delta.y != 0.f; }

private:
    int _pointerId = 0;
    Vector2 _position{0.f}, _delta{0.f}, _pressPosition{0.f};
    bool _eligibleForClick = false;
    bool _dragging = false;
    bool _useDragThreshold = true;
    float _clickTime = 0;
    int _clickCount = 0;
    Ref<GameObject> _pointerEnter, _pointerPress, _rawPointerPress, _pointerDrag;
    RaycastResult _currentRaycast, _pressRaycast;
    std::vector<Ref<GameObject>> _hovered;
};

}  // namespace Engine
