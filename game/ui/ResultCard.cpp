// The result card's wording and its pop-in.
#include "game/ui/ResultCard.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "util/EaseUtil.h"

namespace Dustdash::UI {

// Words the result of the last attempt, colours the card to match and pops it in. Showing fills in
// the texts and colours, refits the amount's row, restarts the pop and only then activates the
// object; the per-frame update grows the scale from there. The wording functions hold no state and
// can be used without a card.
DD_COMPONENT(ResultCard) {
    f.Field("_title", &ResultCard::_title);
    f.Field("_line", &ResultCard::_line);
    f.Field("_amount", &ResultCard::_amount);
    f.Field("_amountRow", &ResultCard::_amountRow);
    f.Field("_panel", &ResultCard::_panel);
    f.Field("_coin", &ResultCard::_coin);
    f.Field("_clearedColor", &ResultCard::_clearedColor);
    f.Field("_failedColor", &ResultCard::_failedColor);
    f.Field("_earnedColor", &ResultCard::_earnedColor);
    f.Field("_lostColor", &ResultCard::_lostColor);
    f.Field("_popDuration", &ResultCard::_popDuration);
}

std::string ResultCard::Title(const LevelOutcome::Result& outcome) {
    // Level indices count from zero, so index 4 reads "LEVEL 5 CLEARED".
    if (outcome.kind == LevelOutcome::Kind::Cleared)
        return fmt::format("LEVEL {0} CLEARED", outcome.levelIndex + 1);
    return "TRY AGAIN";
}

std::string ResultCard::Line(const LevelOutcome::Result& outcome) {
    if (outcome.kind == LevelOutcome::Kind::Cleared) return "EARNED";
    return fmt::format("LEVEL {0} STARTS AGAIN", outcome.levelIndex + 1);
}

// A cleared level with 120 reads "+120" and a failed one "-120 LOST". Only a failure has special
// words for zero; a cleared level that earned nothing reads "+0".
std::string ResultCard::Amount(const LevelOutcome::Result& outcome) {
    if (outcome.kind == LevelOutcome::Kind::Cleared) return fmt::format("+{0}", outcome.money);
    if (outcome.money == 0) return "NOTHING LOST";
    return fmt::format("-{0} LOST", outcome.money);
}

void ResultCard::Show(const LevelOutcome::Result& outcome) {
    if (outcome.kind == LevelOutcome::Kind::None) {
        Hide();
        return;
    }
    const bool cleared = outcome.kind == LevelOutcome::Kind::Cleared;
    if (_title) _title->SetText(Title(outcome));
    if (_line) _line->SetText(Line(outcome));
    if (_amount) {
        _amount->SetText(Amount(outcome));
        _amount->SetColor(cleared ? _earnedColor : _lostColor);
    }
    if (_panel) _panel->SetColor(cleared ? _clearedColor : _failedColor);
    // Money earned lands on the coin; money lost has none left to show.
    if (_coin) _coin->gameObject()->SetActive(cleared);
    // Has to follow the new text and the coin's switch, since both change what the row must fit.
    if (_amountRow) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_amountRow);
    _shownFor = 0.f;
    // Set before the object is activated, so the card does not flash at full size. With no pop
    // duration it starts at full scale, and the update leaves it there.
    transform()->SetLocalScale(Engine::Vector3{_popDuration > 0.f ? 0.f : 1.f});
    gameObject()->SetActive(true);
}

void ResultCard::Hide() {
    gameObject()->SetActive(false);
}

bool ResultCard::isShown() const {
    // A card under an inactive parent counts as hidden too.
    return gameObject()->activeInHierarchy();
}

std::vector<std::string> ResultCard::Texts() const {
    std::vector<std::string> texts;
    if (!isShown()) return texts;
    for (const Engine::Text* label : {_title.get(), _line.get(), _amount.get()})
        if (label && label->isActiveAndEnabled() && !label->text().empty())
            texts.push_back(label->text());
    return texts;
}

void ResultCard::Update() {
    // Tested before the time is added, so the frame that crosses the end still writes a last
    // scale.
    if (_shownFor >= _popDuration) return;
    _shownFor += Engine::Time::unscaledDeltaTime();
    const float u = _popDuration > 0.f ? _shownFor / _popDuration : 1.f;
    // BackOut runs a little past full size before settling, which gives the pop its bounce.
    transform()->SetLocalScale(
        Engine::Vector3{Util::EaseUtil::Lerp(0.f, 1.f, u, Util::EaseType::BackOut)});
}

}  // namespace Dustdash::UI
