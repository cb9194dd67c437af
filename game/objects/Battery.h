// A battery: spins loose on the track until the runner or a battery it carries touches it, then
// stands in the runner's ring and reports what it touches, so the ring itself gathers more.
// At the end of the run it hops into the vacbot and goes back to the pool.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reactive/Subject.h"
#include "util/FactoryObject.h"

namespace Engine {
class Animator;
class Collider;
class MeshRenderer;
class Transform;
}  // namespace Engine

namespace Dustdash {

class Battery : public Util::Pattern::FactoryObject {
public:
    // The hop: this long in physics time, this high above the straight line at its middle,
    // turning the rotator this far about the world x axis.
    static constexpr float kHopDuration = 1.f;
    static constexpr float kHopHeight = 5.f;
    static constexpr float kHopSpinDegrees = 440.f;

    // Every collider entering this battery's volume while it is carried.
    Engine::Subject<Engine::Collider*> onTrigger;

    bool IsIdle() const override { return _isIdle; }

    // Loose to carried: the standing pose and a solid collider. Nothing for a carried battery.
    void PickUp();
    // Hops from here to where `targetTransform` is now, on the physics clock, then disables
    // this battery's object. The collider is switched off for good on the way.
    Engine::Routine TransferAnimation(Engine::Transform* targetTransform);

    bool isPickedUp() const { return _isPickedUp; }
    Engine::Collider* collider() const { return _collider.get(); }
    Engine::Transform* rotatorTransform() const { return _rotatorTransform.get(); }
    Engine::Animator* animator() const { return _animator.get(); }

    void OnTriggerEnter(Engine::Collider& other) override;

    // Whether the battery's body is drawn, and how far from the battery's own place (a world
    // direction and length, as the ring stands now). A full ring shows only as many batteries
    // as stand side by side on it, evenly spaced; the others are carried (and collide, where
    // the ring's rules put them) unseen. Drawing changes nothing else; a battery handed out
    // again is drawn in its place.
    void SetDrawn(bool drawn, const Engine::Vector3& shift = Engine::Vector3{0.f});
    bool drawn() const { return _drawn; }
    // Where its body is drawn, in the world.
    Engine::Vector3 drawnPosition() const;

protected:
    void SetIsIdle(bool idle) override { _isIdle = idle; }
    void Start() override;
    void OnEnable() override {
        SetIsIdle(false);
        SetDrawn(true);
    }
    void Awake() override;
    void OnDisable() override { SetIsIdle(true); }

private:
    static Engine::Routine Hop(Engine::Ref<Battery> self, Engine::Ref<Engine::Transform> target);
    void FireAnimatorTrigger(const std::string& trigger) const;

    bool _isPickedUp = false;
    Engine::Ref<Engine::Collider> _collider;
    Engine::Ref<Engine::Transform> _rotatorTransform;
    Engine::Ref<Engine::Animator> _animator;
    std::string _spinAnimationTrigger = "spin";
    std::string _standAnimationTrigger = "stand";
    bool _isIdle = false;
    bool _drawn = true;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _body;  // found on first use
    Engine::Vector3 _rotatorRest{0.f};                     // the rotator's own place
    Engine::Vector3 _shift{0.f};                           // in the battery's own axes and units

    DD_FIELDS(Battery)
};

}  // namespace Dustdash
