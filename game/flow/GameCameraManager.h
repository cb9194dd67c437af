// Switches between the scene's virtual cameras, one per way of viewing the action, by activating
// one camera's object and deactivating the previous one; the camera brain then blends the real
// camera over.
#pragma once
#include "engine/assets/Reflection.h"
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class Transform;
class VirtualCamera;
}  // namespace Engine

namespace Dustdash {

class GameCameraManager : public Engine::Script {
public:
    enum class CameraType {
        FollowCollector = 0,
        Transition = 1,
        TopDownVacbot = 2,
        FollowVacbot = 3
    };
    static constexpr int kCameraTypeCount = 4;

    struct GameCameraDictionaryEntry {
        CameraType cameraType = CameraType::FollowCollector;
        Engine::Ref<Engine::VirtualCamera> virtualCameraObject;
        DD_FIELDS(GameCameraDictionaryEntry)
    };

    void SwitchCamera(CameraType cameraType);
    // Switches, then gives whatever camera is current the target to look at and follow.
    void SwitchCamera(CameraType cameraType, Engine::Transform* followTransform);

    // The camera the last switch activated (or the default one); null before either.
    Engine::VirtualCamera* currentActiveCamera() const { return _currentActiveCamera.get(); }
    // The camera listed for a type; null when none is.
    Engine::VirtualCamera* GetCamera(CameraType cameraType) const;

    // For scenes built in code; the table is built from it when the manager is created.
    void SetVirtualCameras(std::vector<GameCameraDictionaryEntry> entries) {
        _virtualCameras = std::move(entries);
    }
    void SetDefaultActiveCamera(CameraType type) { _defaultActiveCamera = type; }

protected:
    void Awake() override;

private:
    static int Slot(CameraType type);

    std::vector<GameCameraDictionaryEntry> _virtualCameras;
    CameraType _defaultActiveCamera = CameraType::FollowCollector;
    // Four types only, so a fixed table by type rather than a map.
    std::array<Engine::Ref<Engine::VirtualCamera>, kCameraTypeCount> _cameraDictionary;
    Engine::Ref<Engine::VirtualCamera> _currentActiveCamera;

    DD_FIELDS(GameCameraManager)
};

}  // namespace Dustdash
