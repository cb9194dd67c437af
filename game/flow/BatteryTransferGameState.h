// The collector has reached the vacbot: the view turns to the transition camera and the game holds
// here until the batteries can fly over.
#pragma once
#include "engine/core/Object.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash {
class GameCameraManager;
}

namespace Dustdash::State {

class BatteryTransferGameState : public GameStateBase {
public:
    explicit BatteryTransferGameState(GameManager& stateMachine);
    void OnEnterState() override;

private:
    Engine::Ref<GameCameraManager> _gameCamera;
};

}  // namespace Dustdash::State
