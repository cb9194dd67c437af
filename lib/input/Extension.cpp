/*
 * Narrows UI event data with a checked dynamic_cast, so callers must test the result for null
 * before using it.
 */
#include "lib/input/Extension.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"

namespace Quillmore::Brisklay {

Engine::PointerEventData* Extension::ToPointer(Engine::BaseEventData* self) {
    if (!self) return nullptr;
    if (auto* pointer = dynamic_cast<Engine::PointerEventData*>(self)) return pointer;
    Engine::Log::Error(
        "Extension.ToPointer: invalid cast: the event data is not pointer event data");
    return nullptr;
}

}  // namespace Quillmore::Brisklay
