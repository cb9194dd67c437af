// The card on the start screen that says how the last attempt ended: the level cleared and the
// money it earned, or "TRY AGAIN" with the level starting again and the money that was lost.
// The game states show it when the game waits for the first touch and put it away with that
// touch.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "game/model/LevelOutcome.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Dustdash::UI {

class ResultCard : public Engine::Script {
public:
    // Shows the card for `outcome`; an outcome of kind None hides it.
    void Show(const LevelOutcome::Result& outcome);
    void Hide();
    bool isShown() const;
    // The texts of the card as it shows them, top to bottom; empty while it is hidden.
    std::vector<std::string> Texts() const;

    // The card's wording, for a result of kind Cleared or Failed.
    static std::string Title(const LevelOutcome::Result& outcome);
    static std::string Line(const LevelOutcome::Result& outcome);
    static std::string Amount(const LevelOutcome::Result& outcome);

protected:
    void Update() override;

private:
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _line;
    Engine::Ref<Engine::Text> _amount;
    Engine::Ref<Engine::RectTransform> _amountRow;  // the amount and the coin, fitted to the text
    Engine::Ref<Engine::Image> _panel;
    Engine::Ref<Engine::Image> _coin;
    Engine::Color _clearedColor{0.3f, 0.78f, 0.42f, 1.f};
    Engine::Color _failedColor{0.93f, 0.36f, 0.36f, 1.f};
    // The amount's own colour: money earned shines, money lost does not.
    Engine::Color _earnedColor{1.f, 0.9f, 0.35f, 1.f};
    Engine::Color _lostColor{1.f, 1.f, 1.f, 1.f};
    // The card pops in over this long (real time: it also shows behind the settings panel).
    float _popDuration = 0.3f;
    float _shownFor = 0.f;

    DD_FIELDS(ResultCard)
};

}  // namespace Dustdash::UI
