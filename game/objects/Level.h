// The root of a level template: the level's single point of contact with the game flow.
// It holds what the game states need, wires the level's objects to the game model, turns
// the touch input into streams, and gathers the money of all its floors into one stream.
#pragma once
#include <memory>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "game/model/CleanRewardData.h"

namespace Dustdash {

class CollectorPlayer;
class VacbotPlayer;
class Player;
class DirtyFloor;
class Enemy;
class GameModel;
namespace EventTrigger {
class PlayerEventTrigger;
}
namespace Input {
class GameInputAction;
}

class Level : public Engine::Script {
public:
    enum class PlayerType : int { Collector = 0, Vacbot = 1 };

    Level();
    ~Level() override;

    Engine::Subject<Engine::Vector2> onTouchStartSubject;  // start position, screen pixels
    Engine::Subject<Engine::Vector2> onDragSubject;        // movement, screen pixels
    Engine::Subject<CleanRewardData> onRewardEarned;       // every payment of every floor

    // Binds the level's floors, players and enemies to the model; called once, right after
    // the level has been instantiated.
    void Init(GameModel& model);
    // Any other value leaves the active player as it was.
    void SetPlayer(PlayerType type);

    CollectorPlayer* Collector() const;
    VacbotPlayer* Vacbot() const;
    int MaxPower() const { return _maxPower; }
    // For levels built in code; the template sets it.
    void SetMaxPower(int maxPower) { _maxPower = maxPower; }
    Engine::Transform* TransitionGroup() const { return _transitionGroup.get(); }
    Engine::Subject<Player*>& VacbotEventTrigger() const;
    Engine::Subject<Player*>& GoalEventTrigger() const;
    Player* ActivePlayer() const { return _activePlayer.get(); }
    // The two trigger volumes themselves (null when unset), for the asset check.
    const EventTrigger::PlayerEventTrigger* vacbotEvent() const { return _vacbotEvent.get(); }
    const EventTrigger::PlayerEventTrigger* goalEvent() const { return _goalEvent.get(); }
    void SetActivePlayer(Player* player);

    Input::GameInputAction* gameInput() const { return _gameInput.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The number of the touch in progress (0 without one).
    static int CurrentTouch();
    // Whether a press there goes to a button of the UI rather than to the game.
    static bool OnButton(const Engine::Vector2& screenPosition);

    Engine::Ref<CollectorPlayer> _collector;
    Engine::Ref<EventTrigger::PlayerEventTrigger> _vacbotEvent;
    Engine::Ref<EventTrigger::PlayerEventTrigger> _goalEvent;
    Engine::Ref<VacbotPlayer> _vacbot;
    int _maxPower = 500;
    Engine::Ref<Engine::Transform> _transitionGroup;
    std::vector<Engine::Ref<DirtyFloor>> _canvases;
    std::vector<Engine::Ref<Enemy>> _enemies;
    Engine::Ref<Player> _activePlayer;
    std::unique_ptr<Input::GameInputAction> _gameInput;
    int _buttonTouch = 0;  // the touch that began on a UI button, 0 when none
    // Stands in for a trigger volume the designers left unset: it never fires, so the game
    // waits in that phase instead of crashing.
    mutable Engine::Subject<Player*> _unsetTrigger;
    DD_FIELDS(Level)
};

}  // namespace Dustdash
