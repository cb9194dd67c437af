// Fills the service registry with the scene's four services when the scene is created.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Dustdash {

class GameUI;
class GameManager;
class BatteryFactory;
class GameCameraManager;

class CompositionRoot : public Engine::Script {
protected:
    void Awake() override;

private:
    Engine::Ref<GameUI> _gameUI;
    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<BatteryFactory> _batteryFactory;
    Engine::Ref<GameCameraManager> _gameCameraManager;
    DD_FIELDS(CompositionRoot)
};

}  // namespace Dustdash
