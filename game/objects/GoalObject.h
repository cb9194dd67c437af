// A pickup of the goal row, its power value on a label. The goal run tells it the vacbot's power
// once; it then shrinks in height and counts its label down by what that power pays. When the
// vacbot reaches it, a paid pickup is swallowed (its animator plays the pickup) and an unpaid one
// stops the vacbot, which ends the run.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/render/TextLabel.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "engine/render/Animator.h"

namespace Dustdash::Goal {

class GoalObject : public Engine::Script {
public:
    static constexpr int pickup = Engine::Animator::StringToHash("Pickup");

    // The vacbot has swallowed this pickup.
    Engine::Subject<Engine::Unit> onPickedUp;

    int PowerValue() const { return _powerValue; }
    bool canPickup() const { return _canPickup; }

    // Decides whether `power` pays for the pickup and starts the shrink.
    void Suction(int power);
    // The label shows the value interpolated from the full value (t = 0) down to 0 (t = 1),
    // rounded half to even.
    void LerpPower(float t);

    void OnTriggerEnter(Engine::Collider& other) override;

    // For pickups built in code; the scene file sets these.
    void SetPowerValue(int value) { _powerValue = value; }
    void SetPowerRequirement(Engine::TextLabel* label) { _powerRequirement = label; }
    Engine::TextLabel* powerRequirement() const { return _powerRequirement.get(); }
    void SetScaleTransform(Engine::Transform* scale) { _scaleTransform = scale; }
    void SetAnimator(Engine::Animator* animator) { _goalAnimator = animator; }

protected:
    void Start() override;

private:
    void SetLabel(int power);
    // The share of the value that `power` leaves unpaid; 0 for a pickup worth nothing.
    float EndFraction(int power) const;
    Engine::Routine SuctionAnimation(int power);

    int _powerValue = 10;
    Engine::Ref<Engine::TextLabel> _powerRequirement;
    Engine::Ref<Engine::Animator> _goalAnimator;
    Engine::Ref<Engine::Transform> _scaleTransform;
    bool _canPickup = false;
    DD_FIELDS(GoalObject)
};

}  // namespace Dustdash::Goal
