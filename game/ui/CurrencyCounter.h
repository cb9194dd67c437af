// The money counter: an icon and the amount in a row that fits its text.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Dustdash::UI {

class CurrencyCounter : public Engine::Script {
public:
    // Shows the plain decimal amount and refits the row within this frame.
    void SetDisplay(int amount);
    Engine::Text* amountLabel() const { return _amountLabel.get(); }
    Engine::RectTransform* layoutTransform() const { return _layoutTransform.get(); }

private:
    Engine::Ref<Engine::RectTransform> _layoutTransform;
    Engine::Ref<Engine::Text> _amountLabel;

    DD_FIELDS(CurrencyCounter)
};

}  // namespace Dustdash::UI
