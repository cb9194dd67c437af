// Raycasters join the event system's list while enabled.
#include "engine/ui/BaseRaycaster.h"

#include "engine/ui/UISystem.h"

namespace Engine {

void BaseRaycaster::OnEnable() {
    UISystem::Add(this);
}
void BaseRaycaster::OnDisable() {
    UISystem::Remove(this);
}

}  // namespace Engine
