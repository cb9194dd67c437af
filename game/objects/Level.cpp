// Wiring a level to the game model and to the touch input.
#include "game/objects/Level.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"
#include "game/input/GameInputAction.h"
#include "game/model/PlayLog.h"
#include "game/model/GameModel.h"
#include "game/objects/PlayerEventTrigger.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/Enemy.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "lib/input/InputManager.h"
#include "lib/input/MainButton.h"

namespace Dustdash {

Level::Level() = default;
Level::~Level() = default;

void Level::Awake() {
    std::string error;
    _gameInput = Input::GameInputAction::Create(error);
    if (!_gameInput)
        Engine::Log::Error("Level {}: no touch input: {}", gameObject()->name(), error);
    // Mouse and pen stand in for a finger, so the game can be played on a desktop too.
    Engine::InputSystem::SetTouchSimulation(true);
}

void Level::OnEnable() {
    if (_gameInput) _gameInput->Enable();
}

void Level::OnDisable() {
    if (_gameInput) _gameInput->Disable();
}

void Level::Start() {
    if (!_gameInput) return;
    // Owned by the level: they end with it (or with its input wrapper, whichever goes first).
    _gameInput->Player()
        .TouchStart()
        ->started()
        .Add([this](const Engine::InputAction::CallbackContext& context) {
            const Engine::Vector2 start = context.ReadValue<Engine::Vector2>();
            // A touch that lands on a button of the UI (the settings gear, a switch) is the
            // button's alone, from its press to its release: it neither starts nor steers the
            // run.
            _buttonTouch = OnButton(start) ? CurrentTouch() : 0;
            if (_buttonTouch == 0) onTouchStartSubject.OnNext(start);
        })
        .AddTo(*this);
    _gameInput->Player()
        .Drag()
        ->performed()
        .Add([this](const Engine::InputAction::CallbackContext& context) {
            if (_buttonTouch != 0 && _buttonTouch == CurrentTouch()) return;
            onDragSubject.OnNext(context.ReadValue<Engine::Vector2>());
        })
        .AddTo(*this);
}

int Level::CurrentTouch() {
    const Engine::Touchscreen* screen = Engine::Touchscreen::current();
    return screen ? screen->primaryTouch().touchId() : 0;
}

bool Level::OnButton(const Engine::Vector2& screenPosition) {
    // The full-screen receiver under the whole UI passes presses on to the game: it is no
    // button.
    const Engine::GameObject* target = Engine::EventSystem::PressTargetAt(screenPosition);
    return target && !target->GetComponent<Quillmore::Brisklay::MainButton>();
}

void Level::OnDestroy() {
    _gameInput.reset();
}

namespace {
void ReportUnset(const Engine::GameObject* level, const char* field) {
    Engine::Log::Error("Level {}: \"{}\" is not set", level->name(), field);
}
}  // namespace

void Level::Init(GameModel& model) {
    // The run's log counts every payment of the level's floors.
    onRewardEarned.Subscribe([](const CleanRewardData& r) { PlayLog::RecordPayment(r.money); });
    for (const auto& floor : _canvases) {
        if (!floor) continue;
        floor->Init();
        onRewardEarned.SubscribeTo(floor->onRewardEarned);
    }
    if (_collector)
        _collector->Init(*this);
    else
        ReportUnset(gameObject(), "_collector");
    if (_vacbot) {
        _vacbot->Init(*this);
        _vacbot->Bind(model.Vacbot());
    } else {
        ReportUnset(gameObject(), "_vacbot");
    }
    for (const auto& enemy : _enemies)
        if (enemy) enemy->Bind(model.Vacbot());
}

void Level::SetPlayer(PlayerType type) {
    switch (type) {
        case PlayerType::Collector:
            _activePlayer = _collector.get();
            break;
        case PlayerType::Vacbot:
            _activePlayer = _vacbot.get();
            break;
        default:
            break;
    }
}

void Level::SetActivePlayer(Player* player) {
    _activePlayer = player;
}

CollectorPlayer* Level::Collector() const {
    return _collector.get();
}
VacbotPlayer* Level::Vacbot() const {
    return _vacbot.get();
}

Engine::Subject<Player*>& Level::VacbotEventTrigger() const {
    if (_vacbotEvent) return _vacbotEvent->onTrigger;
    ReportUnset(gameObject(), "_vacbotEvent");
    return _unsetTrigger;
}
Engine::Subject<Player*>& Level::GoalEventTrigger() const {
    if (_goalEvent) return _goalEvent->onTrigger;
    ReportUnset(gameObject(), "_goalEvent");
    return _unsetTrigger;
}

DD_COMPONENT(Level) {
    // The game states use the two players and the two volumes without a check.
    f.Required("_collector", &Level::_collector);
    f.Required("_vacbotEvent", &Level::_vacbotEvent);
    f.Required("_goalEvent", &Level::_goalEvent);
    f.Required("_vacbot", &Level::_vacbot);
    f.Field("_maxPower", &Level::_maxPower);
    f.Field("_transitionGroup", &Level::_transitionGroup);
    f.Field("_canvases", &Level::_canvases);
    f.Field("_enemies", &Level::_enemies);
}

}  // namespace Dustdash
