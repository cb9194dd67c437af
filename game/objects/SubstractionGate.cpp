// The subtraction gate's label and its toll of batteries.
#include "game/objects/SubstractionGate.h"

#include <fmt/format.h>

#include "engine/render/TextLabel.h"
#include "game/players/CollectorPlayer.h"

namespace Dustdash {

void SubstractionGate::Start() {
    // Written once, from the amount at that moment: 5 reads "-5". Without a label the gate still
    // takes its toll.
    if (Engine::TextLabel* label = _subLabel.get()) label->SetText(fmt::format("-{0}", _subAmount));
}

void SubstractionGate::OnPlayerEnter(CollectorPlayer& player) {
    // The amount is an upper limit: a toll of 5 on a ring of 3 takes 2.
    player.RemoveBatteries(_subAmount);
}

DD_COMPONENT(SubstractionGate) {
    f.Field("_subAmount", &SubstractionGate::_subAmount);
    f.Required("_subLabel", &SubstractionGate::_subLabel);
}

}  // namespace Dustdash
