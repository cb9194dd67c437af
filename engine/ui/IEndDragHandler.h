// Receives UI pointer events: the dragged pointer lifted.
#pragma once

namespace Engine {

class PointerEventData;

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
