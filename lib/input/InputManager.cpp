/*
 * Passes pointer events on to the current level in two stages. The overloads taking base event
 * data convert it with Extension::ToPointer and call their namesakes taking a pointer, which
 * DD_FORWARD generates. Those drop the event unless Init has accepted a level, the data converted
 * and the level still exists.
 */
#include "lib/input/InputManager.h"

#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "lib/input/Extension.h"
#include "lib/input/LevelBase.h"

namespace Quillmore::Brisklay {

DD_COMPONENT(InputManager) {}

void InputManager::Init(LevelBase* level) {
    // A refused null changes nothing: a level set earlier keeps receiving events.
    if (!level) {
        Engine::Log::Error("InputManager.Init: the level must not be null");
        return;
    }
    _currentLevel = level;
    _initialized = true;
}

void InputManager::OnMainButtonDown(Engine::BaseEventData& e) {
    // The argument is a pointer, so this picks the generated overload and does not call itself.
    OnMainButtonDown(Extension::ToPointer(&e));
}
void InputManager::OnMainButtonBeginDrag(Engine::BaseEventData& e) {
    OnMainButtonBeginDrag(Extension::ToPointer(&e));
}
void InputManager::OnMainButtonDrag(Engine::BaseEventData& e) {
    OnMainButtonDrag(Extension::ToPointer(&e));
}
void InputManager::OnMainButtonEndDrag(Engine::BaseEventData& e) {
    OnMainButtonEndDrag(Extension::ToPointer(&e));
}
void InputManager::OnMainButtonUp(Engine::BaseEventData& e) {
    OnMainButtonUp(Extension::ToPointer(&e));
}

// A failed conversion (already logged) forwards nothing.
#define DD_FORWARD(Op)                                                     \
    void InputManager::Op(Engine::PointerEventData* eventData) {           \
        if (!_initialized || !eventData) return;                           \
        if (LevelBase* level = _currentLevel.get()) level->Op(*eventData); \
    }
DD_FORWARD(OnMainButtonDown)
DD_FORWARD(OnMainButtonBeginDrag)
DD_FORWARD(OnMainButtonDrag)
DD_FORWARD(OnMainButtonEndDrag)
DD_FORWARD(OnMainButtonUp)
DD_FORWARD(OnMainButtonClick)
#undef DD_FORWARD

}  // namespace Quillmore::Brisklay
