// Frames the vacbot's two cameras for its size: as the vacbot grows with its power, the
// top-down camera and the goal-run camera pull back (and look as much further ahead), so the
// floor ahead, its enemies and the next goal pickups stay in view at every power. It sits
// beside the camera manager and works on the virtual cameras' offsets only; which camera is
// active is the manager's business.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class VirtualCamera;
}

namespace Dustdash {

class GameManager;

class CameraFraming : public Engine::Script {
public:
    // How far the cameras stand for a vacbot `growth` times its size at no power.
    float Reach(float growth) const;
    float shownGrowth() const { return _shownGrowth; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Framed {
        Engine::Ref<Engine::VirtualCamera> camera;
        Engine::Vector3 follow{0.f}, lookAt{0.f};
    };
    void Frame(Framed& framed, float reach) const;

    // The cameras' distance grows as the vacbot's size to this power (1 keeps the vacbot the
    // same size on screen; less lets it grow a little as it should).
    float _pullBack = 0.85f;
    // Seconds to close most of the way to a new size (an enemy swallowed is a jump).
    float _smoothing = 0.35f;

    Framed _topDown, _goal;
    Engine::Ref<GameManager> _manager;
    float _shownGrowth = 1.f;
    DD_FIELDS(CameraFraming)
};

}  // namespace Dustdash
