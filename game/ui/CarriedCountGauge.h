// How many batteries the runner carries, on a HUD label that follows the runner above its
// head ("{0}" beside a battery), while the runner has the ring; the HUD's layout shows it
// until the power gauge takes over at the battery transfer.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/ui/GameTransformFollowUI.h"

namespace Engine {
class Text;
}

namespace Dustdash {
class CollectorPlayer;
}

namespace Dustdash::UI {

class CarriedCountGauge : public Util::GameTransformFollowUI {
public:
    // Counts `collector`'s ring from now on and follows it.
    void Bind(CollectorPlayer& collector);
    CollectorPlayer* collector() const { return _collector.get(); }
    Engine::Text* label() const { return _countLabel.get(); }

protected:
    void LateUpdate() override;

private:
    void Show(int count);

    Engine::Ref<Engine::Text> _countLabel;
    Engine::Ref<CollectorPlayer> _collector;
    int _shown = -1;

    DD_FIELDS(CarriedCountGauge)
};

}  // namespace Dustdash::UI
