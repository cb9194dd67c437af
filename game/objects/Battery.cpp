// The battery's poses, its contacts while carried, and the hop into the vacbot.
#include "game/objects/Battery.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Animator.h"
#include "util/EaseUtil.h"

namespace Dustdash {

void Battery::Start() {
    FireAnimatorTrigger(_isPickedUp ? _standAnimationTrigger : _spinAnimationTrigger);
    if (Engine::Collider* c = _collider.get()) c->SetIsTrigger(!_isPickedUp);
}

void Battery::OnTriggerEnter(Engine::Collider& other) {
    // A loose battery is only a volume to be touched; the runner reacts from its own side.
    if (_isPickedUp) onTrigger.OnNext(&other);
}

void Battery::PickUp() {
    if (_isPickedUp) return;
    _isPickedUp = true;
    FireAnimatorTrigger(_standAnimationTrigger);
    if (Engine::Collider* c = _collider.get()) c->SetIsTrigger(false);
}

void Battery::FireAnimatorTrigger(const std::string& trigger) const {
    if (Engine::Animator* a = _animator.get()) a->SetTrigger(trigger);
}

void Battery::Awake() {
    if (Engine::Transform* rotator = _rotatorTransform.get())
        _rotatorRest = rotator->localPosition();
}

void Battery::SetDrawn(bool drawn, const Engine::Vector3& shift) {
    if (drawn != _drawn) {
        _drawn = drawn;
        if (_body.empty()) {
            std::vector<Engine::MeshRenderer*> found;
            gameObject()->GetComponentsInChildren(found, true);
            _body.assign(found.begin(), found.end());
        }
        for (const Engine::Ref<Engine::MeshRenderer>& r : _body)
            if (Engine::MeshRenderer* renderer = r.get()) renderer->SetEnabled(drawn);
    }
    // The body moves with the rotator, which is the battery's own child: the shift is kept in
    // the battery's own axes, so it rides along with the ring.
    Engine::Transform* rotator = _rotatorTransform.get();
    if (!rotator) return;
    const Engine::Vector3 scale =
        glm::max(glm::abs(transform()->lossyScale()), Engine::Vector3{1e-6f});
    const Engine::Vector3 local = transform()->InverseTransformDirection(shift) / scale;
    if (local == _shift) return;
    _shift = local;
    rotator->SetLocalPosition(_rotatorRest + local);
}

Engine::Vector3 Battery::drawnPosition() const {
    return transform()->position() +
           transform()->TransformDirection(_shift * glm::abs(transform()->lossyScale()));
}

Engine::Routine Battery::TransferAnimation(Engine::Transform* targetTransform) {
    SetDrawn(true, drawnPosition() - transform()->position());
    return Hop(Engine::Ref<Battery>(this), Engine::Ref<Engine::Transform>(targetTransform));
}

// A free-standing body taking references, so a battery or target destroyed mid-flight is seen
// as gone instead of being touched.
Engine::Routine Battery::Hop(Engine::Ref<Battery> self, Engine::Ref<Engine::Transform> target) {
    using Util::EaseType;
    using Util::EaseUtil;
    if (!self) co_return;
    const Engine::Vector3 start = self->transform()->position();
    // Where the target stands now; it is not followed if it moves on.
    const Engine::Vector3 end = target ? target->position() : start;
    float elapsed = 0.f;
    if (Engine::Collider* c = self->_collider.get()) c->SetEnabled(false);
    co_await Engine::NextFixedStep{};

    for (;;) {
        if (!self) co_return;
        elapsed += Engine::Time::fixedDeltaTime();
        const float e = elapsed / kHopDuration;
        const float height =
            EaseUtil::LerpWave(0.f, kHopHeight, e, Util::EaseWave::QuadOutInWave, 1.f, 0.f);
        self->transform()->SetPosition(EaseUtil::Lerp(start, end, e, EaseType::Linear) +
                                       Engine::Math::Up * height);
        const float spin = e <= 0.f ? 0.f : (e >= 1.f ? kHopSpinDegrees : kHopSpinDegrees * e);
        if (Engine::Transform* rotator = self->_rotatorTransform.get())
            rotator->SetRotation(Engine::Math::Euler(spin, 0.f, 0.f));
        if (e >= 1.f) break;
        co_await Engine::NextFixedStep{};
    }
    self->gameObject()->SetActive(false);
}

DD_COMPONENT(Battery) {
    f.Field("_isPickedUp", &Battery::_isPickedUp);
    f.Required("_collider", &Battery::_collider);
    f.Field("_rotatorTransform", &Battery::_rotatorTransform);
    f.Required("_animator", &Battery::_animator);
    f.Field("_spinAnimationTrigger", &Battery::_spinAnimationTrigger);
    f.Field("_standAnimationTrigger", &Battery::_standAnimationTrigger);
}

}  // namespace Dustdash
