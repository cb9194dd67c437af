// Registering the scene's services.
#include "game/flow/CompositionRoot.h"

#include "engine/physics/Physics.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/GameManager.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/BatteryFactory.h"
#include "game/ui/GameUI.h"
#include "util/LayerEnum.h"

namespace Dustdash {

void CompositionRoot::Awake() {
    // Consumers resolve before their first frame, so the scene's build order is free.
    using Util::Pattern::ServiceLocator;
    ServiceLocator::Register<GameUI>(_gameUI.get());
    ServiceLocator::Register<GameManager>(_gameManager.get());
    ServiceLocator::Register<BatteryFactory>(_batteryFactory.get());
    ServiceLocator::Register<GameCameraManager>(_gameCameraManager.get());

    // A dirty floor is there for the painter's ray only: its collider meets nothing, so no
    // physics step spends time on the vacbot (or anything else) lying on it.
    const int floor = static_cast<int>(Util::LayerEnum::DirtyFloor);
    for (int layer = 0; layer < 32; ++layer) Engine::Physics::IgnoreLayerCollision(floor, layer);
}

DD_COMPONENT(CompositionRoot) {
    f.Field("_gameUI", &CompositionRoot::_gameUI);
    f.Field("_gameManager", &CompositionRoot::_gameManager);
    f.Field("_batteryFactory", &CompositionRoot::_batteryFactory);
    f.Field("_gameCameraManager", &CompositionRoot::_gameCameraManager);
}

}  // namespace Dustdash
