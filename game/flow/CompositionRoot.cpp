// Registering the scene's services.
#include "game/flow/CompositionRoot.h"

#include "game/flow/GameCameraManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ServiceLocator.h"
#include "game/objects/BatteryFactory.h"
#include "game/ui/GameUI.h"

namespace Dustdash {

void CompositionRoot::Awake() {
    // Consumers resolve before their first frame, so the scene's build order is free.
    using Util::Pattern::ServiceLocator;
    ServiceLocator::Register<GameUI>(_gameUI.get());
    ServiceLocator::Register<GameManager>(_gameManager.get());
    ServiceLocator::Register<BatteryFactory>(_batteryFactory.get());
    ServiceLocator::Register<GameCameraManager>(_gameCameraManager.get());
}

DD_COMPONENT(CompositionRoot) {
    f.Field("_gameUI", &CompositionRoot::_gameUI);
    f.Field("_gameManager", &CompositionRoot::_gameManager);
    f.Field("_batteryFactory", &CompositionRoot::_batteryFactory);
    f.Field("_gameCameraManager", &CompositionRoot::_gameCameraManager);
}

}  // namespace Dustdash
