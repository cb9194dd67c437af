// The HUD: level number, money counter, power gauge, reward popups and the level-complete
// banner. The initialise state binds it to the model and the level; payments float up as
// popups and reach the model's money only when they arrive at the counter.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
// Complete, so that callers can treat the gauge as the component it is.
#include "game/ui/VacbotPowerGauge.h"

namespace Engine {
class Text;
class Transform;
}  // namespace Engine

namespace Dustdash {

class GameModel;
class Level;
namespace UI {
class CarriedCountGauge;
class CurrencyCounter;
class LabelLayout;
class ResultCard;
class RewardFactory;
}  // namespace UI

class GameUI : public Engine::Script {
public:
    // Shows the level, binds money, power and payments, hides the gauge and the banner. The
    // model and the level belong to the HUD's scene and go with it.
    void Initialize(GameModel& model, Level& level);
    // The level-complete banner begins to pop in.
    Engine::Subject<Engine::Unit> onBannerShown;

    // Pops the banner in on the physics clock, overshooting before it settles at scale 1.
    Engine::Routine LevelCompleteAnimation();

    UI::VacbotPowerGauge* PowerGauge() const { return _vacbotPowerGauge.get(); }
    Engine::Text* levelLabel() const { return _levelLabel.get(); }
    UI::CurrencyCounter* moneyCounter() const { return _moneyCounter.get(); }
    Engine::Transform* levelCompleteLabel() const { return _levelCompleteLabel.get(); }
    UI::CarriedCountGauge* carriedCount() const { return _carriedCount.get(); }
    // Keeps the HUD's numbers and the level's labels readable (on the HUD's own object).
    UI::LabelLayout* labelLayout() const;
    // The start screen's card of the last attempt; hidden by Initialize.
    UI::ResultCard* resultCard() const { return _resultCard.get(); }

private:
    void SetLevelLabel(int levelIndex);

    Engine::Ref<Engine::Text> _levelLabel;
    Engine::Ref<UI::CurrencyCounter> _moneyCounter;
    Engine::Ref<UI::VacbotPowerGauge> _vacbotPowerGauge;
    Engine::Ref<UI::RewardFactory> _rewardFactory;
    Engine::Ref<Engine::Transform> _levelCompleteLabel;
    float _levelCompleteDuration = 0.35f;
    Engine::Ref<UI::CarriedCountGauge> _carriedCount;
    Engine::Ref<UI::ResultCard> _resultCard;

    DD_FIELDS(GameUI)
};

}  // namespace Dustdash
