// Shared steps of the moving player states.
#include "game/players/PlayerStateBase.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "util/EaseUtil.h"

namespace Dustdash::State {

void PlayerStateBase::TurnTowardHeading(Engine::Transform& model, const Engine::Vector3& position,
                                        Engine::Vector3& prevPosition, float rate, bool normalise) {
    Engine::Vector3 d{position.x - prevPosition.x, 0.f, position.z - prevPosition.z};
    if (normalise) {
        const float length = glm::length(d);
        // A step shorter than 1e-5 has no usable direction, and dividing by a zero length would
        // give NaN, so it becomes the zero vector.
        d = length < 1e-5f ? Engine::Vector3{0.f} : d / length;
    }
    const float t = Engine::Time::deltaTime() * rate;
    model.SetLocalRotation(Engine::Math::Slerp(model.localRotation(),
                                               Engine::Math::LookRotation(d, Engine::Math::Up), t));
    // Runs after d is taken. Closing only the fraction t of the gap keeps this point trailing the
    // body, which smooths the heading: at rate 10 and a 0.02 s frame, t is 0.2 and a gap of 1
    // shrinks to 0.8.
    prevPosition = Util::EaseUtil::Lerp(prevPosition, position, t, Util::EaseType::Linear);
}

void PlayerStateBase::DisposeAll(std::vector<Engine::Subscription>& subscriptions) {
    for (auto& s : subscriptions) s.Dispose();
    subscriptions.clear();
}

}  // namespace Dustdash::State
