// The HUD's wiring and its level-complete banner.
#include "game/ui/GameUI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flow/GameModel.h"
#include "game/flow/Level.h"

namespace Dustdash {

void GameUI::Initialize(GameModel& model, Level& level) {
    _model = &model;
    _level = &level;
    // Credited as it is earned, until reward popups carry each payment to the counter.
    level.onRewardEarned
        .Subscribe([this](const CleanRewardData& reward) {
            if (_model) _model->AddMoney(reward.money);
        })
        .AddTo(*this);
    if (Engine::Transform* banner = _levelCompleteLabel.get())
        banner->gameObject()->SetActive(false);
}

Engine::Routine GameUI::LevelCompleteAnimation() {
    Engine::Transform* banner = _levelCompleteLabel.get();
    if (banner) {
        banner->gameObject()->SetActive(true);
        banner->SetLocalScale(Engine::Vector3{0.f});
    }
    float e = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        e += Engine::Time::fixedDeltaTime();
        const float u = _levelCompleteDuration > 0.f ? e / _levelCompleteDuration : 1.f;
        // Back-out: overshoots 1, then settles on it.
        const float w = 1.f - u;
        const float k = u <= 0.f ? 0.f
                        : u >= 1.f
                            ? 1.f
                            : 1.f - (w * w * w - w * std::sin(3.14159265f * w));
        if (Engine::Transform* b = _levelCompleteLabel.get()) b->SetLocalScale({k, k, k});
        if (e >= _levelCompleteDuration) co_return;
        co_await Engine::NextFixedStep{};
    }
}

DD_COMPONENT(GameUI) {
    f.Field("_levelCompleteLabel", &GameUI::_levelCompleteLabel);
    f.Field("_levelCompleteDuration", &GameUI::_levelCompleteDuration);
}

}  // namespace Dustdash
