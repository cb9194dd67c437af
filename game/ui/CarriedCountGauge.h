// How many batteries the runner carries, on a HUD label that follows the runner above its
// head ("{0}" beside a battery), while the runner has the ring; the HUD's layout shows it
// until the power gauge takes over at the battery transfer.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/ui/GameTransformFollowUI.h"
#include "game/ui/GraphicsFade.h"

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
    // How much of it shows, 0 or 1: the HUD's layout hides it while it would cover a gate's
    // amount.
    void SetVisibility(float alpha);
    float visibility() const { return _visibility; }

protected:
    void LateUpdate() override;

private:
    void Show(int count);

    Engine::Ref<Engine::Text> _countLabel;
    Engine::Ref<CollectorPlayer> _collector;
    int _shown = -1;
    float _visibility = 1.f;
    GraphicsFade _fade;

    DD_FIELDS(CarriedCountGauge)
};

}  // namespace Dustdash::UI
