// The hand-over from the collector to the vacbot.
#include "game/flow/BatteryTransferGameState.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "game/flow/GameCameraManager.h"
#include "game/model/GameModel.h"
#include "game/objects/Level.h"
#include "util/pattern/ServiceLocator.h"
#include "game/flow/VacbotGameState.h"
#include "game/objects/Battery.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/GameUI.h"
#include "game/ui/VacbotPowerGauge.h"

namespace Dustdash::State {

// One routine, hosted by the game manager, carries the whole phase from entry to the next state.
// The level and its two players are looked up through the manager when needed, not stored here. A
// missing camera manager, level, gauge, collector or model skips only its own step, so the routine
// still reaches the vacbot state.
BatteryTransferGameState::BatteryTransferGameState(GameManager& stateMachine)
    : GameStateBase(stateMachine),
      _gameCamera(Util::Pattern::ServiceLocator::Resolve<GameCameraManager>()) {}

Level* BatteryTransferGameState::CurrentLevel() const {
    return stateMachine.CurrentLevel();
}
CollectorPlayer* BatteryTransferGameState::Collector() const {
    Level* level = CurrentLevel();
    return level ? level->Collector() : nullptr;
}
VacbotPlayer* BatteryTransferGameState::Vacbot() const {
    Level* level = CurrentLevel();
    return level ? level->Vacbot() : nullptr;
}

void BatteryTransferGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    stateMachine.StartRoutine(TransferAnimation());
}

Engine::Routine BatteryTransferGameState::TransferAnimation() {
    // The routine outlives this state's hold in the machine; it keeps the state until it ends.
    auto self = shared_from_this();
    Level* level = CurrentLevel();
    if (_gameCamera && level)
        _gameCamera->SwitchCamera(GameCameraManager::CameraType::Transition,
                                  level->TransitionGroup());
    if (GameUI* ui = stateMachine.UI())
        if (Engine::Component* gauge = ui->PowerGauge()) gauge->gameObject()->SetActive(true);

    CollectorPlayer* collector = Collector();
    GameModel* model = stateMachine.Model();
    if (collector && model) {
        // Power goes to the model, not to the vacbot's object. Each call of the callback asks for
        // 10 more, so three calls ask for 30. The lambda copies only this pointer and doesn't
        // touch the state.
        VacbotModel* vacbot = &model->Vacbot();  // the model outlives the level
        co_await collector->TransferAllBatteries(
            Vacbot(), [vacbot](Battery&) { vacbot->AddPower(kPowerPerBattery); });
    }
    // Reached with or without a transfer. The next state is built only now, so its constructor
    // runs after the wait.
    MoveToNextState(std::make_shared<VacbotGameState>(stateMachine));
}

}  // namespace Dustdash::State
