// An enemy standing on a floor, its power on a label above it. The label is tinted live by the
// vacbot's power: normal while the vacbot can swallow it, danger while it is the stronger. A
// swallowed enemy leaves the enemy layer, shrinks and flies into the vacbot.
#pragma once
#include <functional>

#include "engine/assets/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextLabel.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subscription.h"
#include "game/model/VacbotModel.h"

namespace Dustdash {

class Enemy : public Engine::Script {
public:
    int Power() const { return _power; }

    // Follows `model`'s power from now on (the current value arrives at once); an earlier
    // binding is dropped first.
    void Bind(VacbotModel& model);
    // Leaves the enemy layer at once and flies into `suctionTransform`; `onComplete` hears of
    // it when the flight ends.
    void SetupForSuction(Engine::Transform* suctionTransform,
                         std::function<void(Enemy&)> onComplete);

    // For enemies built in code; the scene file sets these.
    void SetPower(int power);
    void SetPowerLabel(Engine::TextLabel* label) { _powerLabel = label; }
    Engine::TextLabel* powerLabel() const { return _powerLabel.get(); }
    void SetScaleTransform(Engine::Transform* scale) { _scaleTransform = scale; }

protected:
    void Awake() override;
    void OnDestroy() override { _labelSubscription.Dispose(); }

private:
    void UpdatePowerLabel(int power);
    void UpdateLabelColor(int powerLevel);
    Engine::Routine SuckedAnim(Engine::Ref<Engine::Transform> suctionTransform,
                               std::function<void(Enemy&)> onComplete);

    int _power = 0;
    Engine::Ref<Engine::TextLabel> _powerLabel;
    Engine::Ref<Engine::Transform> _scaleTransform;
    Engine::Color _normalColor{1.f, 1.f, 1.f, 1.f};
    Engine::Color _dangerColor{1.f, 0.f, 0.f, 1.f};
    Engine::Ref<Engine::Collider> _collider;
    Engine::Subscription _labelSubscription;
    DD_FIELDS(Enemy)
};

}  // namespace Dustdash
