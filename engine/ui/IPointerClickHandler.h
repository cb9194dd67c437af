// Receives UI pointer events: a press and release on the same object.
#pragma once

namespace Engine {

class PointerEventData;

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace Engine
