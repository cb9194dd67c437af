// Camera switches along the track.
#include "game/flow/CameraSwitchTrigger.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "util/pattern/ServiceLocator.h"
#include "game/players/Player.h"

namespace Dustdash::EventTrigger {

void CameraSwitchTrigger::Start() {
    _cameraManager = Util::Pattern::ServiceLocator::Resolve<GameCameraManager>();
}

void CameraSwitchTrigger::OnTriggerEnter(Engine::Collider& other) {
    // The player is looked for on the entering collider's own object only.
    if (!other.gameObject()->GetComponent<Player>()) return;
    if (GameCameraManager* manager = _cameraManager.get()) manager->SwitchCamera(_targetCamera);
}

DD_COMPONENT(CameraSwitchTrigger) {
    f.Field("_targetCamera", &CameraSwitchTrigger::_targetCamera);
}

}  // namespace Dustdash::EventTrigger
