// Receives UI pointer events: the dragged pointer moved.
#pragma once

namespace Engine {

class PointerEventData;

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
