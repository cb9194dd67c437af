// Base of a level that takes the main button's pointer events through the input manager.
// Every operation does nothing here; a level overrides the ones it needs.
#pragma once
#include "engine/core/Script.h"

namespace Engine {
class PointerEventData;
}

namespace Quillmore::Brisklay {

class LevelBase : public Engine::Script {
public:
    virtual void OnMainButtonDown(Engine::PointerEventData& /*eventData*/) {}
    virtual void OnMainButtonBeginDrag(Engine::PointerEventData& /*eventData*/) {}
    virtual void OnMainButtonDrag(Engine::PointerEventData& /*eventData*/) {}
    virtual void OnMainButtonEndDrag(Engine::PointerEventData& /*eventData*/) {}
    virtual void OnMainButtonUp(Engine::PointerEventData& /*eventData*/) {}
    virtual void OnMainButtonClick(Engine::PointerEventData& /*eventData*/) {}

protected:
    LevelBase() = default;
};

}  // namespace Quillmore::Brisklay
