// The counter's text and layout.
#include "game/ui/CurrencyCounter.h"

#include <fmt/format.h>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Dustdash::UI {

// Writes an amount into a text label and then refits the row around it, skipping whichever
// reference is unset.
DD_COMPONENT(CurrencyCounter) {
    f.Field("_layoutTransform", &CurrencyCounter::_layoutTransform);
    f.Field("_amountLabel", &CurrencyCounter::_amountLabel);
}

void CurrencyCounter::SetDisplay(int amount) {
    if (_amountLabel) _amountLabel->SetText(fmt::format("{0}", amount));
    // Runs after the text is set, so the row is fitted to the new digits.
    if (_layoutTransform) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_layoutTransform);
}

}  // namespace Dustdash::UI
