// The vacbot's last run through the goal lane: no steering, pulled onto the centre line and driving
// on at one and a half times its speed until a stop command ends the level.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/players/PlayerStateBase.h"
#include "util/GameUtil.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Dustdash {
class VacbotPlayer;
namespace Goal {
class GoalObject;
}
}  // namespace Dustdash

namespace Dustdash::State {

class GoalPlayerState : public PlayerStateBase {
public:
    static inline const int goalRewardLayerMask =
        Util::GameUtil::ToLayerMask(Util::LayerEnum::GoalReward);
    // How far ahead the vacbot tells a pickup its power.
    static constexpr float kGoalReach = 5.f;

    explicit GoalPlayerState(Player& player);

    void OnEnterState() override;
    void OnExitState() override;

    void OnFixedUpdate(const Engine::Unit&);
    void OnLateUpdate(const Engine::Unit&);

private:
    void OnStop(const Engine::Unit&);
    Engine::Ray GenerateGoalRay() const;

    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Transform> _rotationTransform;
    Engine::Ref<VacbotPlayer> _vacbot;
    std::vector<Engine::Subscription> _subscriptions;
    // Every pickup the goal ray has found, in the order found: each is told the power once.
    std::vector<Engine::Ref<Goal::GoalObject>> _hitObject;
    // Not set on entry: a new goal run starts its heading from the origin.
    Engine::Vector3 _prevPosition{0.f};
};

}  // namespace Dustdash::State
