// A popup's placement and flight.
#include "game/ui/RewardDisplay.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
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
}

Engine::Routine RewardDisplay::PlayRewardAnimation(Engine::Vector3 targetPosition,
                                                   std::function<void(int)> onComplete) {
    Engine::Ref<RewardDisplay> self(this);
    // Its own payment, whatever happens to the popup on the way.
    const int money = _reward.money;
    if (!_hasScreenPosition) transform()->SetPosition(targetPosition);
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
