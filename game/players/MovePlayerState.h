// The player running forward on its own while a finger steers it sideways: drags gather a sideways
// offset, each physics step applies it with the forward step, and each frame turns the visible
// model toward the recent direction of travel.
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

namespace Dustdash::State {

class MovePlayerState : public PlayerStateBase {
public:
    // How far the runner may stray from the track's centre line.
    static constexpr float kTrackHalfWidth = 4.5f;

    explicit MovePlayerState(Player& player);

    void OnEnterState() override;
    void OnExitState() override;

    void Move(const Engine::Vector2& delta);
    void OnFixedUpdate(const Engine::Unit&);
    void OnLateUpdate(const Engine::Unit&);

    // Sideways world units gathered from drags since the last physics step.
    float moveX = 0.f;

private:
    void OnStop(const Engine::Unit&);
    void OnGoal(const Engine::Unit&);

    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Transform> _rotationTransform;
    std::vector<Engine::Subscription> _subscriptions;
    Engine::Vector3 _prevPosition{0.f};
};

}  // namespace Dustdash::State
