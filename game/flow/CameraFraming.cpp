// The vacbot cameras' distance by the vacbot's size.
#include "game/flow/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/GameManager.h"
#include "game/objects/Level.h"
#include "game/players/VacbotPlayer.h"
#include "util/pattern/ServiceLocator.h"

namespace Dustdash {

// Scales the offsets of two virtual cameras with the vacbot's growth. Start records each camera's
// offsets once, and LateUpdate eases the shown growth and writes recorded offset times reach.
// Because the product starts from the recorded values, the scaling doesn't compound from frame to
// frame.
DD_COMPONENT(CameraFraming) {
    f.Field("_pullBack", &CameraFraming::_pullBack);
    f.Field("_smoothing", &CameraFraming::_smoothing);
}

// Growth below 1 counts as 1. With the default 0.85, a growth of 2 gives a reach of about 1.8.
float CameraFraming::Reach(float growth) const {
    return std::pow(std::max(growth, 1.f), _pullBack);
}

void CameraFraming::Start() {
    _manager = Util::Pattern::ServiceLocator::Resolve<GameManager>();
    if (const auto* cameras = GetComponent<GameCameraManager>()) {
        using Type = GameCameraManager::CameraType;
        for (auto [framed, type] :
             {std::pair{&_topDown, Type::TopDownVacbot}, std::pair{&_goal, Type::FollowVacbot}}) {
            // A type without a camera leaves this entry null, and Frame then skips it.
            framed->camera = cameras->GetCamera(type);
            if (const Engine::VirtualCamera* c = framed->camera.get()) {
                framed->follow = c->followOffset();
                framed->lookAt = c->lookAtOffset();
            }
        }
    }
}

void CameraFraming::LateUpdate() {
    const GameManager* manager = _manager.get();
    const Level* level = manager ? manager->CurrentLevel() : nullptr;
    const VacbotPlayer* vacbot = level ? level->Vacbot() : nullptr;
    if (!vacbot) return;
    const float growth = vacbot->Growth();
    // Eased on the frame clock: the virtual cameras damp their moves, but not a jump in reach.
    const float dt = Engine::Time::deltaTime();
    // The exponential makes the easing independent of frame rate: at 0.35, about 63% of a gap
    // closes in 0.35 seconds, however many frames that takes. Zero or less jumps straight to the
    // new size and avoids the division.
    const float k = _smoothing > 0.f ? 1.f - std::exp(-dt / _smoothing) : 1.f;
    _shownGrowth += (growth - _shownGrowth) * k;
    const float reach = Reach(_shownGrowth);
    Frame(_topDown, reach);
    Frame(_goal, reach);
}

void CameraFraming::Frame(Framed& framed, float reach) const {
    Engine::VirtualCamera* camera = framed.camera.get();
    if (!camera) return;
    const Engine::Vector3 follow = framed.follow * reach, lookAt = framed.lookAt * reach;
    if (camera->followOffset() != follow) camera->SetFollowOffset(follow);
    if (camera->lookAtOffset() != lookAt) camera->SetLookAtOffset(lookAt);
}

}  // namespace Dustdash
