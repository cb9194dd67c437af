// Base of the two characters the user steers in turn. Each carries its own machine of player
// states; the game states drive it only through three movement commands and hear back through
// onGameOver.
#pragma once
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "util/pattern/IStateMachine.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Dustdash {

class Level;

class Player : public Engine::Script, public Util::Pattern::IStateMachine<Player> {
public:
    using PlayerState = Util::Pattern::IState<Player>;

    Engine::Subject<Engine::Unit> onGameOver;
    Engine::Subject<Engine::Unit> onStartMovement;
    Engine::Subject<Engine::Unit> onStopMovement;
    Engine::Subject<Engine::Unit> onGoalMovement;

    Engine::Rigidbody* Body() const { return _body.get(); }
    Engine::Transform* RotationTransform() const { return _rotationTransform.get(); }
    float DeltaXModifier() const { return _deltaXModifier; }
    float Speed() const { return _speed; }
    // The level's drag stream: the primary touch's movement in pixels, one per event.
    Engine::IObservable<Engine::Vector2>& OnDrag() const;
    Level* level() const { return _level.get(); }

    void SetState(std::shared_ptr<PlayerState> newState) override;
    virtual void Init(Level& level);

    void StartMovement() { onStartMovement.OnNext(Engine::unit); }
    void StopMovement() { onStopMovement.OnNext(Engine::unit); }
    void GoalMovement() { onGoalMovement.OnNext(Engine::unit); }

    const std::shared_ptr<PlayerState>& CurrentState() const { return _currentState; }

    // Normally set in the scene file; for objects built in code.
    void SetBody(Engine::Rigidbody* body);
    void SetRotationTransform(Engine::Transform* rotationTransform);
    void SetDeltaXModifier(float units) { _deltaXModifier = units; }
    void SetSpeed(float unitsPerSecond) { _speed = unitsPerSecond; }

private:
    Engine::Ref<Engine::Rigidbody> _body;
    Engine::Ref<Engine::Transform> _rotationTransform;
    float _deltaXModifier = 8.f;
    float _speed = 4.f;
    Engine::Ref<Level> _level;
    std::shared_ptr<PlayerState> _currentState;
    // What the player hears while it belongs to no level: nothing. Its own, so nothing outlives
    // the player or leaks from one scene into the next.
    mutable Engine::Subject<Engine::Vector2> _noDrags;

    DD_FIELDS(Player)
};

}  // namespace Dustdash
