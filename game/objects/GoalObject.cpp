// A goal pickup's shrink, label and contact.
#include "game/objects/GoalObject.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextLabel.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::Goal {

void GoalObject::Start() {
    SetLabel(_powerValue);
}

void GoalObject::SetLabel(int power) {
    if (Engine::TextLabel* label = _powerRequirement.get())
        label->SetText(fmt::format("{0}", power));
}

// The verdict is fixed at once, not when the shrink ends, so a vacbot arriving halfway through
// already gets the right answer. Power equal to the value is enough.
void GoalObject::Suction(int power) {
    _canPickup = power >= _powerValue;
    StartRoutine(SuctionAnimation(power));
}

void GoalObject::LerpPower(float t) {
    const double full = _powerValue;
    // Double holds any int exactly, which float does not above 16777216. The rounding below turns
    // 2.5 into 2 and 3.5 into 4.
    const double v = t <= 0.f ? full : t >= 1.f ? 0.0 : full + (0.0 - full) * t;
    // Half to even, whatever the rounding mode was left at.
    const double r = v - std::floor(v) == 0.5 ? 2.0 * std::round(v / 2.0) : std::round(v);
    SetLabel(static_cast<int>(r));
}

float GoalObject::EndFraction(int power) const {
    // A pickup worth nothing or less is paid in full by any power.
    if (_powerValue <= 0) return 0.f;
    // Subtracting in double cannot overflow as int could, and surplus power counts as 0 unpaid. A
    // value of 10 against a power of 4 leaves 6, a fraction of 0.6.
    const double unpaid = std::max(static_cast<double>(_powerValue) - power, 0.0);
    return static_cast<float>(unpaid / _powerValue);
}

Engine::Routine GoalObject::SuctionAnimation(int power) {
    const float f = EndFraction(power);
    float e = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        e += Engine::Time::fixedDeltaTime();
        const float t = e * 2.f;
        // Height goes evenly from 1 to the unpaid fraction, and the label is driven by the same
        // number. For a value of 10 and f = 0.6, halfway through s is 0.8 and the label reads 8;
        // at the end it reads 6.
        const float s = t <= 0.f ? 1.f : t >= 1.f ? f : 1.f + (f - 1.f) * t;
        if (Engine::Transform* scale = _scaleTransform.get()) scale->SetLocalScale({1.f, s, 1.f});
        LerpPower(1.f - s);
        if (e >= 0.5f) break;
        co_await Engine::NextFixedStep{};
    }
    LerpPower(1.f - f);
    // EndFraction gives exactly 0 once the value is covered, so this catches paid pickups. A
    // partly paid one keeps its shortened shape and the rest on its label.
    if (f <= 0.f) {
        if (Engine::Transform* scale = _scaleTransform.get()) scale->gameObject()->SetActive(false);
        if (Engine::TextLabel* label = _powerRequirement.get())
            label->gameObject()->SetActive(false);
    }
}

// Until Suction has been called _canPickup is false, so a vacbot touching the pickup before that
// is stopped.
void GoalObject::OnTriggerEnter(Engine::Collider& other) {
    auto* vacbot = other.gameObject()->GetComponent<VacbotPlayer>();
    if (!vacbot) return;
    if (_canPickup) {
        if (Engine::Animator* animator = _goalAnimator.get()) animator->SetTrigger(pickup);
        onPickedUp.OnNext(Engine::unit);
    } else {
        vacbot->StopMovement();
    }
}

DD_COMPONENT(GoalObject) {
    f.Field("_powerValue", &GoalObject::_powerValue);
    f.Field("_powerRequirement", &GoalObject::_powerRequirement);
    f.Field("_goalAnimator", &GoalObject::_goalAnimator);
    f.Field("_scaleTransform", &GoalObject::_scaleTransform);
}

}  // namespace Dustdash::Goal
