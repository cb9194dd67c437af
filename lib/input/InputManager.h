// Hands the main button's pointer events to the level being played, once it has one.
// Until Init every event is dropped.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class BaseEventData;
class PointerEventData;
}  // namespace Engine

namespace Quillmore::Brisklay {

class LevelBase;

class InputManager : public Engine::Script {
public:
    // The level that receives the events from now on; a null level is refused (logged).
    void Init(LevelBase* level);

    // The event system's event data, as the main button or an event-trigger entry passes
    // it; data that is not pointer data is logged and dropped.
    void OnMainButtonDown(Engine::BaseEventData& eventData);
    void OnMainButtonBeginDrag(Engine::BaseEventData& eventData);
    void OnMainButtonDrag(Engine::BaseEventData& eventData);
    void OnMainButtonEndDrag(Engine::BaseEventData& eventData);
    void OnMainButtonUp(Engine::BaseEventData& eventData);

    LevelBase* currentLevel() const { return _currentLevel.get(); }
    bool initialized() const { return _initialized; }

private:
    void OnMainButtonDown(Engine::PointerEventData* eventData);
    void OnMainButtonBeginDrag(Engine::PointerEventData* eventData);
    void OnMainButtonDrag(Engine::PointerEventData* eventData);
    void OnMainButtonEndDrag(Engine::PointerEventData* eventData);
    void OnMainButtonUp(Engine::PointerEventData* eventData);
    // Nothing reaches it: the main button passes no clicks on.
    void OnMainButtonClick(Engine::PointerEventData* eventData);

    // A destroyed level reads as null and receives nothing.
    Engine::Ref<LevelBase> _currentLevel;
    bool _initialized = false;

    DD_FIELDS(InputManager)
};

}  // namespace Quillmore::Brisklay
