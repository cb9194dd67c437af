// The collector has reached the vacbot: the view turns to the transition camera, the power gauge
// comes up, and the batteries hop one by one into the vacbot, 10 power each; then the vacbot
// phase begins. Nothing ends this phase early, not even a game over.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash {
class GameCameraManager;
class CollectorPlayer;
class Level;
class VacbotPlayer;
}  // namespace Dustdash

namespace Dustdash::State {

class BatteryTransferGameState : public GameStateBase {
public:
    // Power that one battery gives the vacbot.
    static constexpr int kPowerPerBattery = 10;

    explicit BatteryTransferGameState(GameManager& stateMachine);
    void OnEnterState() override;

private:
    Engine::Routine TransferAnimation();
    Level* CurrentLevel() const;
    CollectorPlayer* Collector() const;
    VacbotPlayer* Vacbot() const;

    const Engine::Ref<GameCameraManager> _gameCamera;
};

}  // namespace Dustdash::State
