// One reward popup, "+{0}": shown on the HUD where a payment was earned, it flies in a
// straight line to the money counter and reports the payment only on arrival. Pooled by
// RewardFactory.
#pragma once
#include <functional>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/model/CleanRewardData.h"
#include "util/FactoryObject.h"

namespace Engine {
class Camera;
class RectTransform;
class Text;
}  // namespace Engine

namespace Dustdash::UI {

class RewardDisplay : public Util::Pattern::FactoryObject {
public:
    static constexpr float kFlightDuration = 0.5f;

    // Busy from here: the amount, the payment's place on screen, and the popup shown.
    void Init(const CleanRewardData& rewardData);
    // Flies on the physics clock to `targetPosition` (a HUD world position), then calls
    // `onComplete` with the payment's amount and hides the popup, which makes it idle.
    Engine::Routine PlayRewardAnimation(Engine::Vector3 targetPosition,
                                        std::function<void(int)> onComplete);

    // From the moment the popup is hidden until the next Init.
    bool IsIdle() const override { return _isIdle; }
    // False when Init found no camera showing the world: the flight then starts at its
    // destination, so the payment still arrives.
    bool hasScreenPosition() const { return _hasScreenPosition; }
    Engine::Text* amountLabel() const { return _amountLabel.get(); }

protected:
    void Awake() override;
    void OnDisable() override;
    void SetIsIdle(bool idle) override { _isIdle = idle; }

private:
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Text> _amountLabel;
    struct SharedCamera;
    static SharedCamera& GameCamera();
    bool _isIdle = false;

    CleanRewardData _reward;
    bool _hasScreenPosition = false;

    DD_FIELDS(RewardDisplay)
};

}  // namespace Dustdash::UI
