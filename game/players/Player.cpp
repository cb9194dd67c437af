// The player base: its state machine and the three movement commands' plumbing.
#include "game/players/Player.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/Level.h"
#include "game/players/IdlePlayerState.h"

namespace Dustdash {

Engine::IObservable<Engine::Vector2>& Player::OnDrag() const {
    Level* level = _level.get();
    return level ? static_cast<Engine::IObservable<Engine::Vector2>&>(level->onDragSubject)
                 : _noDrags;
}

void Player::SetBody(Engine::Rigidbody* body) {
    _body = body;
}
void Player::SetRotationTransform(Engine::Transform* rotationTransform) {
    _rotationTransform = rotationTransform;
}

void Player::SetState(std::shared_ptr<PlayerState> newState) {
    // The old state must be wholly gone before the new one is recorded; keep it alive through its
    // exit, since the exit may be what drops the last hold on it.
    if (auto old = _currentState) old->OnExitState();
    _currentState = std::move(newState);
    if (auto entered = _currentState) entered->OnEnterState();
}

void Player::Init(Level& level) {
    _level = &level;
    SetState(std::make_shared<State::IdlePlayerState>(*this));
}

DD_ABSTRACT_COMPONENT(Player) {
    f.Field("_body", &Player::_body);
    f.Field("_rotationTransform", &Player::_rotationTransform);
    f.Field("_deltaXModifier", &Player::_deltaXModifier);
    f.Field("_speed", &Player::_speed);
}

}  // namespace Dustdash
