// The camera table and the switching between virtual cameras.
#include "game/flow/GameCameraManager.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vcam/VirtualCamera.h"

namespace Dustdash {

using Engine::VirtualCamera;

// Turns the serialized camera list into a table by type and keeps one camera current. Awake fills
// the table; lookups and switches go through this index check, which maps a type outside 0 to 3 to
// -1 so that it can't index past the array.
int GameCameraManager::Slot(CameraType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kCameraTypeCount ? i : -1;
}

void GameCameraManager::Awake() {
    for (auto& c : _cameraDictionary) c.Reset();
    _currentActiveCamera.Reset();
    for (const auto& entry : _virtualCameras) {
        VirtualCamera* camera = entry.virtualCameraObject.get();
        if (!camera) continue;
        const int slot = Slot(entry.cameraType);
        // The first entry for a type wins. A different camera listed later for that type stays out
        // of the table and is turned off.
        const bool added = slot >= 0 && !_cameraDictionary[slot];
        if (added) _cameraDictionary[slot] = camera;
        const bool isDefault = added && entry.cameraType == _defaultActiveCamera;
        camera->gameObject()->SetActive(isDefault);
        // The default camera counts as current, so that the first switch away from it turns it off
        // instead of leaving two cameras on.
        if (isDefault) _currentActiveCamera = camera;
    }
}

VirtualCamera* GameCameraManager::GetCamera(CameraType cameraType) const {
    const int slot = Slot(cameraType);
    return slot >= 0 ? _cameraDictionary[slot].get() : nullptr;
}

void GameCameraManager::SwitchCamera(CameraType cameraType) {
    VirtualCamera* camera = GetCamera(cameraType);
    // The second test matters: switching to the current camera would otherwise turn it on and
    // then, as the previous one, off again.
    if (!camera || camera == _currentActiveCamera.get()) return;
    // On before off, so there is no moment between the two calls with neither camera active.
    camera->gameObject()->SetActive(true);
    if (VirtualCamera* previous = _currentActiveCamera.get())
        previous->gameObject()->SetActive(false);
    _currentActiveCamera = camera;
}

void GameCameraManager::SwitchCamera(CameraType cameraType, Engine::Transform* followTransform) {
    // This may change nothing. If Transition isn't listed while FollowCollector is current,
    // FollowCollector stays on and receives the new target.
    SwitchCamera(cameraType);
    VirtualCamera* current = _currentActiveCamera.get();
    if (!current) return;  // nothing listed has become current: no camera to aim
    current->SetLookAt(followTransform);
    current->SetFollow(followTransform);
}

// A new type needs a name here and a higher kCameraTypeCount; otherwise Slot rejects its value.
DD_ENUM(GameCameraManager::CameraType,
        {{"FollowCollector", GameCameraManager::CameraType::FollowCollector},
         {"Transition", GameCameraManager::CameraType::Transition},
         {"TopDownVacbot", GameCameraManager::CameraType::TopDownVacbot},
         {"FollowVacbot", GameCameraManager::CameraType::FollowVacbot}});

DD_RECORD(GameCameraManager::GameCameraDictionaryEntry) {
    f.Field("cameraType", &GameCameraManager::GameCameraDictionaryEntry::cameraType);
    f.Field("virtualCameraObject",
            &GameCameraManager::GameCameraDictionaryEntry::virtualCameraObject);
}

DD_COMPONENT(GameCameraManager) {
    f.Field("_virtualCameras", &GameCameraManager::_virtualCameras);
    f.Field("_defaultActiveCamera", &GameCameraManager::_defaultActiveCamera);
}

}  // namespace Dustdash
