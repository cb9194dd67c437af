// The vacbot's last run through the goal lane: no steering, pulled onto the centre line and driving
// on at one and a half times its speed until a stop command ends the level.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/players/PlayerStateBase.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Dustdash {
class VacbotPlayer;
}

namespace Dustdash::State {

class GoalPlayerState : public PlayerStateBase {
public:
    explicit GoalPlayerState(Player& player);

    void OnEnterState() override;
    void OnExitState() override;

    void OnFixedUpdate(const Engine::Unit&);
    void OnLateUpdate(const Engine::Unit&);

private:
    void OnStop(const Engine::Unit&);

    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Transform> _rotationTransform;
    Engine::Ref<VacbotPlayer> _vacbot;
    std::vector<Engine::Subscription> _subscriptions;
    // Not set on entry: a new goal run starts its heading from the origin.
    Engine::Vector3 _prevPosition{0.f};
};

}  // namespace Dustdash::State
