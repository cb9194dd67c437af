// A popup's placement and flight.
#include "game/ui/RewardDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CameraLookup.h"
#include "game/ui/PositionUtil.h"
#include "util/EaseUtil.h"
#include "util/LayerEnum.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash::UI {

DD_COMPONENT(RewardDisplay) {
    f.Field("_amountLabel", &RewardDisplay::_amountLabel);
}

// One for all the runtime's popups; looked up again once its scene is gone.
struct RewardDisplay::SharedCamera {
    Engine::Ref<Engine::Camera> camera;
};

RewardDisplay::SharedCamera& RewardDisplay::GameCamera() {
    return Util::Pattern::RuntimeInstance<SharedCamera>(
        [] { return std::make_unique<SharedCamera>(); });
}

void RewardDisplay::Awake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
}

void RewardDisplay::OnDisable() {
    SetIsIdle(true);
}

void RewardDisplay::Init(const CleanRewardData& rewardData) {
    SetIsIdle(false);
    _waitSteps = 0;
    _reward = rewardData;
    if (_amountLabel) _amountLabel->SetText(fmt::format("+{0}", rewardData.money));
    Engine::Ref<Engine::Camera>& gameCamera = GameCamera().camera;
    if (!gameCamera)
        gameCamera = FindCameraShowingLayer(static_cast<int>(Util::LayerEnum::Default));
    _hasScreenPosition = false;
    // A copy made inactive has not set its rect up yet; setting it up later would put the
    // popup back at the template's anchored position.
    if (!_rectTransform) _rectTransform = GetComponent<Engine::RectTransform>();
    if (_rectTransform) _rectTransform->anchoredPosition();
    if (Engine::Camera* camera = gameCamera.get()) {
        const Engine::Vector2 s = Util::PositionUtil::WorldPositionToCanvasOverlayWorldPosition(
            camera, rewardData.position);
        if (std::isfinite(s.x) && std::isfinite(s.y)) {
            transform()->SetPosition(Engine::Vector3{s.x, s.y, 0.f});
            _hasScreenPosition = true;
        }
    }
    gameObject()->SetActive(true);
    _visibility = 1.f;
    ApplyVisibility();
    // The flight as it stands: from here, now, to wherever the pool sends it.
    const Engine::Vector3 at = transform()->position();
    const ScreenRect drawn = MeasureDrawnRect();
    _flight.start = Engine::Vector2{at.x, at.y};
    _flight.target = _flight.start;
    _flight.launchTime = Engine::Time::timeAsDouble();
    _flight.halfSize = Engine::Vector2{0.f};
    _flight.drawnOffset = Engine::Vector2{0.f};
    if (!drawn.empty()) {
        _flight.halfSize = Engine::Vector2{drawn.width(), drawn.height()} * 0.5f;
        _flight.drawnOffset = Engine::Vector2{(drawn.x0 + drawn.x1) * 0.5f - at.x,
                                              (drawn.y0 + drawn.y1) * 0.5f - at.y};
    }
}

void RewardDisplay::SetLaunch(Engine::Vector2 offset, int delaySteps) {
    _waitSteps = std::max(0, delaySteps);
    if (offset != Engine::Vector2{0.f}) {
        transform()->Translate(Engine::Vector3{offset, 0.f});
        _flight.start += offset;
    }
    _flight.launchTime = Engine::Time::timeAsDouble() +
                         _waitSteps * static_cast<double>(Engine::Time::fixedDeltaTime());
    ApplyVisibility();
}

void RewardDisplay::SetVisibility(float alpha) {
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (alpha == _visibility) return;
    _visibility = alpha;
    ApplyVisibility();
}

float RewardDisplay::shownAlpha() const {
    if (!isActiveAndEnabled() || _waitSteps > 0) return 0.f;
    return _visibility;
}

void RewardDisplay::ApplyVisibility() {
    _fade.Apply(*gameObject(), _waitSteps > 0 ? 0.f : _visibility);
}

ScreenRect RewardDisplay::drawnRect() const {
    // The coin and the amount do not change on the way: where they lie around the popup was
    // worked out once, when it was set up.
    const Engine::Vector3 at = transform()->position();
    const Engine::Vector2 c = Engine::Vector2{at.x, at.y} + _flight.drawnOffset;
    return {c.x - _flight.halfSize.x, c.y - _flight.halfSize.y, c.x + _flight.halfSize.x,
            c.y + _flight.halfSize.y};
}

ScreenRect RewardDisplay::MeasureDrawnRect() const {
    ScreenRect r;
    for (const Engine::Ref<Engine::Graphic>& ref : _fade.graphics()) {
        const Engine::Graphic* g = ref.get();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (const auto* text = dynamic_cast<const Engine::Text*>(g))
            r = r.United(DrawnRect(*text));
        else if (const Engine::RectTransform* rt = g->rectTransform())
            r = r.United(RectOf(*rt));
    }
    return r;
}

Engine::Routine RewardDisplay::PlayRewardAnimation(Engine::Vector3 targetPosition,
                                                   std::function<void(int)> onComplete) {
    Engine::Ref<RewardDisplay> self(this);
    // Its own payment, whatever happens to the popup on the way.
    const int money = _reward.money;
    if (!_hasScreenPosition) transform()->SetPosition(targetPosition);
    _flight.target = Engine::Vector2{targetPosition.x, targetPosition.y};
    if (!_hasScreenPosition) _flight.start = _flight.target;
    // Held back (unseen) while an earlier popup is in its way.
    while (_waitSteps > 0) {
        co_await Engine::NextFixedStep{};
        if (!self) co_return;
        if (--_waitSteps == 0) ApplyVisibility();
    }
    const Engine::Vector3 start = transform()->position();
    float elapsed = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        if (!self) co_return;
        elapsed += Engine::Time::fixedDeltaTime();
        transform()->SetPosition(Util::EaseUtil::Lerp(
            start, targetPosition, elapsed / kFlightDuration, Util::EaseType::Linear));
        if (elapsed >= kFlightDuration) {
            if (onComplete) onComplete(money);
            // The callback may have torn the scene down around the popup.
            if (self) gameObject()->SetActive(false);
            co_return;
        }
        co_await Engine::NextFixedStep{};
    }
}

}  // namespace Dustdash::UI
