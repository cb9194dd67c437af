// A screen area whose pointer events go to the input manager: press, drag and release are
// passed on as they arrive; clicks are received and passed on to nobody.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace Quillmore::Brisklay {

class InputManager;

class MainButton : public Engine::Script,
                   public Engine::IPointerDownHandler,
                   public Engine::IBeginDragHandler,
                   public Engine::IDragHandler,
                   public Engine::IEndDragHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IPointerClickHandler {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    void SetManager(InputManager* manager) { _manager = manager; }

private:
    // The manager, or null after logging once that the designers left it unset.
    InputManager* Manager();

    Engine::Ref<InputManager> _manager;  // designers: must be set
    bool _reportedMissing = false;

    DD_FIELDS(MainButton)
};

}  // namespace Quillmore::Brisklay
