// The vacbot's goal run.
#include "game/players/GoalPlayerState.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/VacbotPlayer.h"
#include "util/EaseUtil.h"

namespace Dustdash::State {

using Engine::Vector3;

GoalPlayerState::GoalPlayerState(Player &player)
    : PlayerStateBase(player), _body(player.Body()),
      _rotationTransform(player.RotationTransform()) {
  _subscriptions.reserve(3);
}

void GoalPlayerState::OnEnterState() {
  PlayerStateBase::OnEnterState();
  auto *vacbot = dynamic_cast<VacbotPlayer *>(&stateMachine);
  if (!vacbot)
    return; // only the vacbot has a goal run
  _vacbot = vacbot;
  Engine::GameObject *go = stateMachine.gameObject();
  _subscriptions.push_back(go->FixedUpdateStream().Subscribe(
      Weakly(&GoalPlayerState::OnFixedUpdate)));
  _subscriptions.push_back(
      go->LateUpdateStream().Subscribe(Weakly(&GoalPlayerState::OnLateUpdate)));
  _subscriptions.push_back(
      stateMachine.onStopMovement.Subscribe(Weakly(&GoalPlayerState::OnStop)));
}

void GoalPlayerState::OnExitState() {
  PlayerStateBase::OnExitState();
  for (auto &s : _subscriptions)
    s.Dispose();
  _subscriptions.clear();
}

void GoalPlayerState::OnFixedUpdate(const Engine::Unit &) {
  if (!_body)
    return;
  const Vector3 p = _body->position();
  // A factor of -0.05 (not a 5 % cut): the vacbot lands on the centre line in a
  // step or two.
  _body->SetPosition(
      {p.x * -0.05f, p.y,
       p.z + stateMachine.Speed() * 1.5f * Engine::Time::fixedDeltaTime()});
}

void GoalPlayerState::OnLateUpdate(const Engine::Unit &) {
  if (!_body || !_rotationTransform)
    return;
  const Vector3 p = _body->position();
  Vector3 d{p.x - _prevPosition.x, 0.f, p.z - _prevPosition.z};
  const float length = glm::length(d);
  d = length < 1e-5f ? Vector3{0.f} : d / length;
  const float t = Engine::Time::deltaTime() * 15.f;
  _rotationTransform->SetLocalRotation(
      Engine::Math::Slerp(_rotationTransform->localRotation(),
                          Engine::Math::LookRotation(d, Engine::Math::Up), t));
  _prevPosition = Util::EaseUtil::Lerp(_prevPosition, _body->position(), t,
                                       Util::EaseType::Linear);
}

void GoalPlayerState::OnStop(const Engine::Unit &) {
  MoveToNextState(std::make_shared<GameOverPlayerState>(stateMachine));
}

} // namespace Dustdash::State
