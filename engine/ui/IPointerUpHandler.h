// Receives UI pointer events: the press that began on the object ended (wherever the pointer is).
#pragma once

namespace Engine {

class PointerEventData;

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace Engine
