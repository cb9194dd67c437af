// The HUD's wiring and its banner animation.
#include "game/ui/GameUI.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/model/GameModel.h"
#include "game/objects/Level.h"
#include "engine/ui/RectTransform.h"
#include "game/players/CollectorPlayer.h"
#include "game/ui/CarriedCountGauge.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/LabelLayout.h"
#include "game/ui/ResultCard.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/VacbotPowerGauge.h"
#include "util/EaseUtil.h"

namespace Dustdash {

DD_COMPONENT(GameUI) {
    f.Field("_levelLabel", &GameUI::_levelLabel);
    f.Field("_moneyCounter", &GameUI::_moneyCounter);
    f.Field("_vacbotPowerGauge", &GameUI::_vacbotPowerGauge);
    f.Field("_rewardFactory", &GameUI::_rewardFactory);
    f.Field("_levelCompleteLabel", &GameUI::_levelCompleteLabel);
    f.Field("_levelCompleteDuration", &GameUI::_levelCompleteDuration);
    f.Field("_carriedCount", &GameUI::_carriedCount);
    f.Field("_resultCard", &GameUI::_resultCard);
}

UI::LabelLayout* GameUI::labelLayout() const {
    return GetComponent<UI::LabelLayout>();
}

void GameUI::Initialize(GameModel& model, Level& level) {
    SetLevelLabel(model.levelIndex);
    if (_levelCompleteLabel) _levelCompleteLabel->gameObject()->SetActive(false);
    if (_resultCard) _resultCard->Hide();
    if (UI::VacbotPowerGauge* gauge = _vacbotPowerGauge.get()) {
        gauge->gameObject()->SetActive(false);
        gauge->Bind(model);
    }
    UI::CarriedCountGauge* count = _carriedCount.get();
    if (count) {
        count->gameObject()->SetActive(false);
        if (CollectorPlayer* collector = level.Collector()) count->Bind(*collector);
    }
    if (UI::LabelLayout* layout = labelLayout()) {
        layout->Bind(level, _vacbotPowerGauge.get(), count, _rewardFactory.get());
        // The top row: what the level's labels keep clear of; popups fly into the counter.
        if (Engine::Text* label = _levelLabel.get())
            if (auto* panel = label->transform()->parent())
                layout->AddHudPiece(panel->gameObject()->GetComponent<Engine::RectTransform>());
        if (UI::CurrencyCounter* counter = _moneyCounter.get())
            layout->AddHudPiece(counter->layoutTransform(), true);
        // The banner, while it shows: the values under it give way.
        if (Engine::Transform* banner = _levelCompleteLabel.get())
            layout->AddHudPiece(banner->gameObject()->GetComponent<Engine::RectTransform>(), false,
                                false);
    }
    model.Money()
        .Subscribe([this](const int& money) {
            if (_moneyCounter) _moneyCounter->SetDisplay(money);
        })
        .AddTo(*this);
    // The destination is where the counter stands when the payment comes in; the money
    // reaches the model only when the popup gets there.
    GameModel* owner = &model;
    level.onRewardEarned
        .Subscribe([this, owner](const CleanRewardData& reward) {
            // A HUD without popups still pays.
            if (!_rewardFactory) {
                owner->AddMoney(reward.money);
                return;
            }
            const Engine::Vector3 counter =
                _moneyCounter ? _moneyCounter->transform()->position() : Engine::Vector3{0.f};
            _rewardFactory->SetRewardDisplay(reward, counter,
                                             [owner](int money) { owner->AddMoney(money); });
        })
        .AddTo(*this);
}

void GameUI::SetLevelLabel(int levelIndex) {
    // Counted from one in a wider type: the last index a save can hold is a level too.
    if (_levelLabel)
        _levelLabel->SetText(fmt::format("LEVEL {0}", static_cast<long long>(levelIndex) + 1));
}

Engine::Routine GameUI::LevelCompleteAnimation() {
    onBannerShown.OnNext(Engine::unit);
    Engine::Ref<Engine::Transform> banner = _levelCompleteLabel;
    if (!banner) co_return;
    const float duration = _levelCompleteDuration;
    banner->gameObject()->SetActive(true);
    banner->SetLocalScale(Engine::Vector3{0.f});
    float elapsed = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        if (!banner) co_return;
        elapsed += Engine::Time::fixedDeltaTime();
        const float u = duration > 0.f ? elapsed / duration : 1.f;
        const float k = Util::EaseUtil::Lerp(0.f, 1.f, u, Util::EaseType::BackOut);
        banner->SetLocalScale(Engine::Vector3{k});
        if (elapsed >= duration) co_return;
        co_await Engine::NextFixedStep{};
    }
}

}  // namespace Dustdash
