// Base of the two characters the player steers; each runs its own player states.
#pragma once
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "game/flow/IStateMachine.h"

namespace Dustdash {

class Level;

class Player : public Engine::Script, public Util::Pattern::IStateMachine<Player> {
public:
    Engine::Subject<Engine::Unit> onGameOver;
    Engine::Subject<Engine::Unit> onStartMovement;
    Engine::Subject<Engine::Unit> onStopMovement;
    Engine::Subject<Engine::Unit> onGoalMovement;

    void SetState(std::shared_ptr<Util::Pattern::IState<Player>> newState) override;
    // The level calls it once it is set up: first on the collector, then on the vacbot.
    virtual void Init(Level& level);

    void StartMovement() { onStartMovement.OnNext(Engine::unit); }
    void StopMovement() { onStopMovement.OnNext(Engine::unit); }
    void GoalMovement() { onGoalMovement.OnNext(Engine::unit); }

    float DeltaXModifier() const { return _deltaXModifier; }
    float Speed() const { return _speed; }
    Level* level() const { return _level.get(); }

protected:
    Util::Pattern::IState<Player>* CurrentState() const { return _currentState.get(); }

    float _deltaXModifier = 8.f;  // world units for a drag across the whole screen
    float _speed = 4.f;           // forward, units per second
    Engine::Ref<Level> _level;

private:
    std::shared_ptr<Util::Pattern::IState<Player>> _currentState;
    DD_FIELDS(Player)
};

}  // namespace Dustdash
