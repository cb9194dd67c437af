// The steered run: sideways drags plus a constant forward speed, applied per
// physics step.
#include "game/players/MovePlayerState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/IdlePlayerState.h"
#include "util/EaseUtil.h"

namespace Dustdash::State {

using Engine::Vector3;

MovePlayerState::MovePlayerState(Player &player)
    : PlayerStateBase(player), _body(player.Body()),
      _rotationTransform(player.RotationTransform()) {
  _subscriptions.reserve(5);
}

void MovePlayerState::OnEnterState() {
  PlayerStateBase::OnEnterState();
  if (_body)
    _prevPosition = _body->position();
  Engine::GameObject *go = stateMachine.gameObject();
  _subscriptions.push_back(
      stateMachine.OnDrag().Subscribe(Weakly(&MovePlayerState::Move)));
  _subscriptions.push_back(go->FixedUpdateStream().Subscribe(
      Weakly(&MovePlayerState::OnFixedUpdate)));
  _subscriptions.push_back(
      go->LateUpdateStream().Subscribe(Weakly(&MovePlayerState::OnLateUpdate)));
  _subscriptions.push_back(
      stateMachine.onStopMovement.Subscribe(Weakly(&MovePlayerState::OnStop)));
  _subscriptions.push_back(
      stateMachine.onGoalMovement.Subscribe(Weakly(&MovePlayerState::OnGoal)));
}

void MovePlayerState::OnExitState() {
  PlayerStateBase::OnExitState();
  for (auto &s : _subscriptions)
    s.Dispose();
  _subscriptions.clear();
}

void MovePlayerState::Move(const Engine::Vector2 &delta) {
  moveX += delta.x * stateMachine.DeltaXModifier() /
           static_cast<float>(Engine::Screen::width());
}

void MovePlayerState::OnFixedUpdate(const Engine::Unit &) {
  if (!_body)
    return;
  const Vector3 p = _body->position();
  const float s = stateMachine.Speed() * Engine::Time::fixedDeltaTime();
  const float m = moveX;
  moveX = 0.f;
  Vector3 next = p + Engine::Math::Forward * s + Engine::Math::Right * m;
  next.x = std::clamp(next.x, -kTrackHalfWidth, kTrackHalfWidth);
  _body->SetPosition(next);
}

void MovePlayerState::OnLateUpdate(const Engine::Unit &) {
  if (!_body || !_rotationTransform)
    return;
  const Vector3 p = _body->position();
  const Vector3 d{p.x - _prevPosition.x, 0.f, p.z - _prevPosition.z};
  const float t = Engine::Time::deltaTime() * 20.f;
  const Engine::Quaternion look =
      Engine::Math::LookRotation(d, Engine::Math::Up);
  _rotationTransform->SetLocalRotation(
      Engine::Math::Slerp(_rotationTransform->localRotation(), look, t));
  _prevPosition = Util::EaseUtil::Lerp(_prevPosition, _body->position(), t,
                                       Util::EaseType::Linear);
}

void MovePlayerState::OnStop(const Engine::Unit &) {
  MoveToNextState(std::make_shared<IdlePlayerState>(stateMachine));
}

void MovePlayerState::OnGoal(const Engine::Unit &) {
  MoveToNextState(std::make_shared<GoalPlayerState>(stateMachine));
}

} // namespace Dustdash::State
