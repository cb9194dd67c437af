// Receives UI pointer events: the pointer left the object (or lifted).
#pragma once

namespace Engine {

class PointerEventData;

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace Engine
