// The vacbot's knock-back.
#include "game/players/DamagePlayerState.h"

#include "engine/physics/Rigidbody.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::State {

DamagePlayerState::DamagePlayerState(Player& stateMachine, const Engine::Collision& damageCollision,
                                     std::shared_ptr<Player::PlayerState> nextState)
    : PlayerStateBase(stateMachine),
      _damageCollision(damageCollision),
      _nextState(std::move(nextState)) {}

void DamagePlayerState::OnEnterState() {
    PlayerStateBase::OnEnterState();
    _goalPending = false;
    _goal = stateMachine.onGoalMovement.Subscribe(Weakly(&DamagePlayerState::OnGoal));
    _routine = stateMachine.StartRoutine(DamageAnimation());
}

void DamagePlayerState::OnExitState() {
    PlayerStateBase::OnExitState();
    _goal.Dispose();
    // Left early (set over from outside): the pending hand-over must not follow.
    _routine.Stop();
    if (auto* vacbot = dynamic_cast<VacbotPlayer*>(&stateMachine)) vacbot->ResolveCollision();
}

Engine::Routine DamagePlayerState::DamageAnimation() {
    // The routine runs on the player, which outlives this state only while the state is
    // current: hold it, so the hand-over below finds it whole.
    auto self = weak_from_this().lock();
    const Engine::Vector3 point = _damageCollision.contactCount() > 0
                                      ? _damageCollision.GetContact(0).point
                                      : Engine::Vector3{0.f};
    if (Engine::Rigidbody* body = stateMachine.Body())
        body->AddForceAtPosition(-Engine::Math::Forward * kImpulse, point,
                                 Engine::ForceMode::Impulse);
    co_await Engine::WaitSeconds{kDuration};
    const bool goal = _goalPending;
    MoveToNextState(_nextState);
    // The state returned to takes the goal movement it missed (game over takes none).
    if (goal && stateMachine.CurrentState() == _nextState) stateMachine.GoalMovement();
}

}  // namespace Dustdash::State
