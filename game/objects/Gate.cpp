// Firing a gate once, for the runner only.
#include "game/objects/Gate.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/players/CollectorPlayer.h"

namespace Dustdash {

void Gate::OnTriggerEnter(Engine::Collider& other) {
    if (_hasActivated) return;
    // The entering collider's own object must be the runner: a carried battery is not.
    CollectorPlayer* player = other.gameObject()->GetComponent<CollectorPlayer>();
    if (!player) return;
    _hasActivated = true;
    OnPlayerEnter(*player);
    onPassed.OnNext(Engine::unit);
}

DD_ABSTRACT_COMPONENT(Gate) {}

}  // namespace Dustdash
