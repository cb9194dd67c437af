// Receives UI pointer events: a press on the object moved past the drag threshold.
#pragma once

namespace Engine {

class PointerEventData;

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
