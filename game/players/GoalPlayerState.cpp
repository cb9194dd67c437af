// The vacbot's goal run.
#include "game/players/GoalPlayerState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/GoalObject.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::State {

using Engine::Vector3;

GoalPlayerState::GoalPlayerState(Player& player)
    : PlayerStateBase(player),
      _body(player.Body()),
      _rotationTransform(player.RotationTransform()) {
    _subscriptions.reserve(3);
    _hitObject.reserve(16);
}

void GoalPlayerState::OnEnterState() {
    PlayerStateBase::OnEnterState();
    auto* vacbot = dynamic_cast<VacbotPlayer*>(&stateMachine);
    // For another kind of player nothing is subscribed, so this state neither moves it nor answers
    // its stop command.
    if (!vacbot) return;  // only the vacbot has a goal run
    _vacbot = vacbot;
    Engine::GameObject* go = stateMachine.gameObject();
    _subscriptions.push_back(
        go->FixedUpdateStream().Subscribe(Weakly(&GoalPlayerState::OnFixedUpdate)));
    _subscriptions.push_back(
        go->LateUpdateStream().Subscribe(Weakly(&GoalPlayerState::OnLateUpdate)));
    _subscriptions.push_back(
        stateMachine.onStopMovement.Subscribe(Weakly(&GoalPlayerState::OnStop)));
}

void GoalPlayerState::OnExitState() {
    PlayerStateBase::OnExitState();
    // Ends the driving and the stop command together, so a state that has been left no longer
    // moves the body.
    DisposeAll(_subscriptions);
}

void GoalPlayerState::OnFixedUpdate(const Engine::Unit&) {
    if (!_body) return;
    // Sideways, x = 2 becomes -0.1 on the first step and 0.005 on the second. Forward, a speed of
    // 4 and a step of 0.02 s give 4 * 1.5 * 0.02 = 0.12.
    const Vector3 p = _body->position();
    // A factor of -0.05 (not a 5 % cut): the vacbot lands on the centre line in a step or two.
    _body->SetPosition(
        {p.x * -0.05f, p.y, p.z + stateMachine.Speed() * 1.5f * Engine::Time::fixedDeltaTime()});

    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(GenerateGoalRay(), hit, kGoalReach, goalRewardLayerMask)) return;
    auto* goal = hit.collider->gameObject()->GetComponent<Goal::GoalObject>();
    if (!goal) return;
    // The ray can meet the same pickup on many steps while the vacbot approaches; without this
    // search Suction would be called on each of them. A destroyed pickup's entry reads null and
    // matches nothing.
    for (const auto& seen : _hitObject)
        if (seen.get() == goal) return;
    _hitObject.emplace_back(goal);
    VacbotModel* model = _vacbot ? _vacbot->Model() : nullptr;
    // The power is the one held when the pickup is first found; later changes are not passed on to
    // it. Without a model it counts as 0.
    goal->Suction(model ? model->PowerLevel().Value() : 0);
}

Engine::Ray GoalPlayerState::GenerateGoalRay() const {
    const Engine::Transform* t = stateMachine.transform();
    return Engine::Ray(t->position(), t->forward());
}

void GoalPlayerState::OnLateUpdate(const Engine::Unit&) {
    if (!_body || !_rotationTransform) return;
    // The body's position is read once: the turn does not move it.
    TurnTowardHeading(*_rotationTransform, _body->position(), _prevPosition, 15.f, true);
}

void GoalPlayerState::OnStop(const Engine::Unit&) {
    // Entering the game-over state is what announces the end of the level, through onGameOver.
    MoveToNextState(std::make_shared<GameOverPlayerState>(stateMachine));
}

}  // namespace Dustdash::State
