// A trigger volume that reports every player entering it.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"

namespace Dustdash {
class Player;
}

namespace Dustdash::EventTrigger {

class PlayerEventTrigger : public Engine::Script {
public:
    // One value per entry of a collider whose own object carries a Player.
    Engine::Subject<Player*> onTrigger;

    // Only the entering collider's own object is looked at, not its parents or children.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Dustdash::EventTrigger
