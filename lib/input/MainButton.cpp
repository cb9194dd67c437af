/*
 * Relays the button's down, drag and up events to the input manager, looking it up through
 * Manager() for each event. The event goes in by reference, which selects the manager's base event
 * data overloads, so it is converted back to pointer data there.
 */
#include "lib/input/MainButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "lib/input/InputManager.h"

namespace Quillmore::Brisklay {

DD_COMPONENT(MainButton) {
    f.Field("_manager", &MainButton::_manager);
}

// The flag limits the error to one log entry, since every event asks again and a drag would repeat
// it continually.
InputManager* MainButton::Manager() {
    InputManager* m = _manager.get();
    if (!m && !_reportedMissing) {
        _reportedMissing = true;
        Engine::Log::Error("MainButton on {}: _manager is not set; its events go nowhere",
                           gameObject()->name());
    }
    return m;
}

void MainButton::OnPointerDown(Engine::PointerEventData& e) {
    if (auto* m = Manager()) m->OnMainButtonDown(e);
}
void MainButton::OnBeginDrag(Engine::PointerEventData& e) {
    if (auto* m = Manager()) m->OnMainButtonBeginDrag(e);
}
void MainButton::OnDrag(Engine::PointerEventData& e) {
    if (auto* m = Manager()) m->OnMainButtonDrag(e);
}
void MainButton::OnEndDrag(Engine::PointerEventData& e) {
    if (auto* m = Manager()) m->OnMainButtonEndDrag(e);
}
void MainButton::OnPointerUp(Engine::PointerEventData& e) {
    if (auto* m = Manager()) m->OnMainButtonUp(e);
}
// Clicks end here.
void MainButton::OnPointerClick(Engine::PointerEventData& /*eventData*/) {}

}  // namespace Quillmore::Brisklay
