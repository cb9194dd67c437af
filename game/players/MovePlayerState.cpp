// The steered run: sideways drags plus a constant forward speed, applied per physics step.
#include "game/players/MovePlayerState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/IdlePlayerState.h"

namespace Dustdash::State {

using Engine::Vector3;

MovePlayerState::MovePlayerState(Player& player)
    : PlayerStateBase(player),
      _body(player.Body()),
      _rotationTransform(player.RotationTransform()) {
    _subscriptions.reserve(5);
}

void MovePlayerState::OnEnterState() {
    PlayerStateBase::OnEnterState();
    // The heading is measured from the previous position, so it has to start where the body is
    // now; otherwise the first turn would follow a jump from an old position.
    if (_body) _prevPosition = _body->position();
    Engine::GameObject* go = stateMachine.gameObject();
    _subscriptions.push_back(stateMachine.OnDrag().Subscribe(Weakly(&MovePlayerState::Move)));
    _subscriptions.push_back(
        go->FixedUpdateStream().Subscribe(Weakly(&MovePlayerState::OnFixedUpdate)));
    _subscriptions.push_back(
        go->LateUpdateStream().Subscribe(Weakly(&MovePlayerState::OnLateUpdate)));
    _subscriptions.push_back(
        stateMachine.onStopMovement.Subscribe(Weakly(&MovePlayerState::OnStop)));
    _subscriptions.push_back(
        stateMachine.onGoalMovement.Subscribe(Weakly(&MovePlayerState::OnGoal)));
}

void MovePlayerState::OnExitState() {
    PlayerStateBase::OnExitState();
    // The same state object can be entered again after a knock-back. The list must be emptied
    // here, or the next entry would add a second set of subscriptions.
    DisposeAll(_subscriptions);
}

void MovePlayerState::Move(const Engine::Vector2& delta) {
    // Drags add up until the next physics step. Dividing by the width makes them independent of
    // the resolution: 108 pixels on a screen 1080 wide, with a modifier of 10, add 1 unit.
    moveX += delta.x * stateMachine.DeltaXModifier() / static_cast<float>(Engine::Screen::width());
}

void MovePlayerState::OnFixedUpdate(const Engine::Unit&) {
    if (!_body) return;
    const Vector3 p = _body->position();
    const float s = stateMachine.Speed() * Engine::Time::fixedDeltaTime();
    const float m = moveX;
    // Cleared once taken, so a drag counts for one physics step even if several run before the
    // next drag arrives.
    moveX = 0.f;
    // The sideways part is already a distance and is not multiplied by the time step, unlike the
    // speed.
    Vector3 next = p + Engine::Math::Forward * s + Engine::Math::Right * m;
    // Movement past the track's edge is lost rather than saved up, so a drag back takes effect at
    // once.
    next.x = std::clamp(next.x, -kTrackHalfWidth, kTrackHalfWidth);
    _body->SetPosition(next);
}

void MovePlayerState::OnLateUpdate(const Engine::Unit&) {
    if (!_body || !_rotationTransform) return;
    // The body's position is read once: the turn does not move it.
    TurnTowardHeading(*_rotationTransform, _body->position(), _prevPosition, 20.f, false);
}

void MovePlayerState::OnStop(const Engine::Unit&) {
    MoveToNextState(std::make_shared<IdlePlayerState>(stateMachine));
}

void MovePlayerState::OnGoal(const Engine::Unit&) {
    MoveToNextState(std::make_shared<GoalPlayerState>(stateMachine));
}

}  // namespace Dustdash::State
