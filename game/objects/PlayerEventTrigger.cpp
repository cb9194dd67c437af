// Reporting players that enter the volume.
#include "game/objects/PlayerEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/players/Player.h"

namespace Dustdash::EventTrigger {

// A collider whose object has no Player gives null here and is dropped, so onTrigger passes on
// only players that were really found.
void PlayerEventTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (Player* player = other.gameObject()->GetComponent<Player>()) onTrigger.OnNext(player);
}

DD_COMPONENT(PlayerEventTrigger) {}

}  // namespace Dustdash::EventTrigger
