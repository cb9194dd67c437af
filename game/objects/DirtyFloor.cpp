// Preparing a dirty floor.
#include "game/objects/DirtyFloor.h"

#include "engine/assets/Reflection.h"

namespace Dustdash {

void DirtyFloor::Init() {
    _initialized = true;
}

DD_COMPONENT(DirtyFloor) {}

}  // namespace Dustdash
