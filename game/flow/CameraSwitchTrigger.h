// A trigger volume along the track that switches the camera when a player passes; the newly active
// camera keeps the targets it had.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "game/flow/GameCameraManager.h"

namespace Dustdash::EventTrigger {

class CameraSwitchTrigger : public Engine::Script {
public:
    GameCameraManager::CameraType targetCamera() const { return _targetCamera; }
    void SetTargetCamera(GameCameraManager::CameraType type) { _targetCamera = type; }

    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    void Start() override;

private:
    GameCameraManager::CameraType _targetCamera = GameCameraManager::CameraType::FollowCollector;
    Engine::Ref<GameCameraManager> _cameraManager;

    DD_FIELDS(CameraSwitchTrigger)
};

}  // namespace Dustdash::EventTrigger
