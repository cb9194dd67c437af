// Conversions of the UI event system's event data.
#pragma once

namespace Engine {
class BaseEventData;
class PointerEventData;
}  // namespace Engine

namespace Quillmore::Brisklay {

class Extension {
public:
    // The same object as pointer event data; null stays null. Event data of another kind is
    // a caller's fault: it is logged as an invalid cast and the result is null.
    static Engine::PointerEventData* ToPointer(Engine::BaseEventData* self);
};

}  // namespace Quillmore::Brisklay
