// The addition gate's label and its gift of batteries.
#include "game/objects/AdditionGate.h"

#include <fmt/format.h>

#include "engine/render/TextLabel.h"
#include "game/players/CollectorPlayer.h"

namespace Dustdash {

void AdditionGate::Start() {
    // Written once, with a fixed plus sign: 5 reads "+5", a negative amount would read "+-5".
    if (Engine::TextLabel* label = _additionLabel.get())
        label->SetText(fmt::format("+{0}", _additionAmount));
}

void AdditionGate::OnPlayerEnter(CollectorPlayer& player) {
    // Passes the same field the label was built from, so the two agree while it stays unchanged
    // after Start.
    player.AddBatteries(_additionAmount);
}

DD_COMPONENT(AdditionGate) {
    f.Field("_additionAmount", &AdditionGate::_additionAmount);
    f.Required("_additionLabel", &AdditionGate::_additionLabel);
}

}  // namespace Dustdash
