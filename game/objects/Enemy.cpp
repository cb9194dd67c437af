// An enemy's label and its flight into the vacbot.
#include "game/objects/Enemy.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextLabel.h"
#include "util/EaseUtil.h"
#include "util/GameUtil.h"

namespace Dustdash {

// The collider is looked up once and kept for the flight. The label gets the power the enemy
// starts with; its tint waits for the first value after Bind.
void Enemy::Awake() {
    _collider = GetComponent<Engine::Collider>();
    UpdatePowerLabel(_power);
}

void Enemy::SetPower(int power) {
    _power = power;
    UpdatePowerLabel(_power);
}

void Enemy::Bind(VacbotModel& model) {
    _labelSubscription.Dispose();
    _labelSubscription =
        model.PowerLevel().Subscribe([this](const int& p) { UpdateLabelColor(p); }).AddTo(*this);
}

void Enemy::UpdatePowerLabel(int power) {
    if (Engine::TextLabel* label = _powerLabel.get()) label->SetText(fmt::format("{0}", power));
}

// An enemy of power 5 shows the danger colour against a vacbot of 4 and the normal one against 5.
void Enemy::UpdateLabelColor(int powerLevel) {
    // Equal power is swallowable, as the vacbot rules it.
    if (Engine::TextLabel* label = _powerLabel.get())
        label->SetColor(_power > powerLevel ? _dangerColor : _normalColor);
}

void Enemy::SetupForSuction(Engine::Transform* suctionTransform,
                            std::function<void(Enemy&)> onComplete) {
    // Off the enemy layer first, so no later suction cast starts a second flight.
    Util::GameUtil::SetLayerReccursively(transform(), static_cast<int>(Util::LayerEnum::Default));
    StartRoutine(SuckedAnim(suctionTransform, std::move(onComplete)));
}

// Target and callback are taken by value, so they live in the routine's own frame and outlast the
// call that started it.
Engine::Routine Enemy::SuckedAnim(Engine::Ref<Engine::Transform> suctionTransform,
                                  std::function<void(Enemy&)> onComplete) {
    // As a trigger the enemy overlaps other bodies instead of pushing against them during its
    // flight.
    if (Engine::Collider* collider = _collider.get()) collider->SetIsTrigger(true);
    // The start stays fixed while the target moves, so each step is computed afresh from both and
    // no error builds up along the way.
    const Engine::Vector3 start = transform()->position();
    float e = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        e += Engine::Time::fixedDeltaTime();
        const float t = e * 2.f;
        // The target is read again every step: the enemy homes in on the moving vacbot.
        const Engine::Vector3 target =
            suctionTransform ? suctionTransform->position() : transform()->position();
        transform()->SetPosition(Util::EaseUtil::Lerp(start, target, t, Util::EaseType::QuadIn));
        // Follows the same square curve as the movement: at t = 0.5 the enemy is a quarter of the
        // way along and at 0.75 of its size. The last step can overshoot t = 1, and without the
        // clamp the scale would turn negative.
        const float k = t <= 0.f ? 1.f : t >= 1.f ? 0.f : 1.f - t * t;
        if (Engine::Transform* scale = _scaleTransform.get()) scale->SetLocalScale({k, k, k});
        if (e >= 0.5f) {
            // Called while the object is still active, so the listener sees the enemy before it is
            // switched off. An empty std::function would throw if called, hence the test.
            if (onComplete) onComplete(*this);
            gameObject()->SetActive(false);
            co_return;
        }
        co_await Engine::NextFixedStep{};
    }
}

DD_COMPONENT(Enemy) {
    f.Field("_power", &Enemy::_power);
    f.Field("_powerLabel", &Enemy::_powerLabel);
    f.Field("_scaleTransform", &Enemy::_scaleTransform);
    f.Field("_normalColor", &Enemy::_normalColor);
    f.Field("_dangerColor", &Enemy::_dangerColor);
}

}  // namespace Dustdash
