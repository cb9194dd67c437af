// One reward popup, "+{0}": shown on the HUD where a payment was earned, it flies in a
// straight line to the money counter and reports the payment only on arrival. Pooled by
// RewardFactory.
#pragma once
#include <functional>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/model/CleanRewardData.h"
#include "game/ui/GraphicsFade.h"
#include "game/ui/ScreenRect.h"
#include "util/FactoryObject.h"

namespace Engine {
class Camera;
class Graphic;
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

    // Where the flight goes, on the physics clock: it leaves its place (the payment's screen
    // point, moved by `offset`, in pixels) after `delaySteps` physics steps. Set between Init
    // and the flight, by the pool, to keep popups paid close together apart.
    void SetLaunch(Engine::Vector2 offset, int delaySteps);

    // What the flight will do: from `start` at physics time `launchTime` to `target` in
    // kFlightDuration, with its drawn part `halfSize` around start + `drawnOffset`.
    struct Flight {
        Engine::Vector2 start{0.f}, target{0.f}, drawnOffset{0.f}, halfSize{0.f};
        double launchTime = 0;
    };
    const Flight& flight() const { return _flight; }
    // Still waiting to leave: not shown yet.
    bool waiting() const { return _waitSteps > 0; }

    // How much of the popup shows, 0 to 1 (those who lay the HUD out hide a popup that would
    // cover a number in the world); while it waits to leave it shows nothing.
    void SetVisibility(float alpha);
    float shownAlpha() const;
    // The screen rect its coin and amount cover now.
    ScreenRect drawnRect() const;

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
    void ApplyVisibility();
    // The rect its graphics cover now, from their own rects and texts.
    ScreenRect MeasureDrawnRect() const;

    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Text> _amountLabel;
    struct SharedCamera;
    static SharedCamera& GameCamera();
    bool _isIdle = false;

    CleanRewardData _reward;
    bool _hasScreenPosition = false;
    Flight _flight;
    int _waitSteps = 0;
    float _visibility = 1.f;
    GraphicsFade _fade;

    DD_FIELDS(RewardDisplay)
};

}  // namespace Dustdash::UI
