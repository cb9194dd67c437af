// The pool of reward popups: one per payment in flight, reused once it has arrived. Payments
// that come close together would have their popups fly over one another ("+10" three times
// reads as "+1000"): a popup whose flight would cross a popup already flying starts a little
// beside its place, or leaves a few physics steps later, whichever keeps the two apart first.
#pragma once
#include <functional>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "game/model/CleanRewardData.h"
#include "game/ui/RewardDisplay.h"
#include "util/GameObjectFactory.h"

namespace Dustdash::UI {

class RewardFactory : public Util::Pattern::GameObjectFactory<RewardDisplay> {
public:
    // Shows the payment as a popup and flies it to `targetPos`; `onComplete` receives the
    // amount when it gets there. A pool without a template credits the amount at once.
    void SetRewardDisplay(const CleanRewardData& rewardData, Engine::Vector3 targetPos,
                          std::function<void(int)> onComplete);

    // How far beside its place, and how many steps late, a popup may start at most.
    static constexpr int kMaxDelaySteps = 12;

    // Whether a popup flying `flight` would come closer than `gap` pixels to one flying
    // `other` while both are in the air.
    static bool Crosses(const RewardDisplay::Flight& flight, const RewardDisplay::Flight& other,
                        float gap);

private:
    // Picks the start offset and delay of `popup`'s flight to `target` against the popups in
    // the air, and sets them.
    void Spread(RewardDisplay& popup, Engine::Vector2 target);

    Engine::PrefabRef<RewardDisplay> _templateObject;
    bool _warnedNoCamera = false;

    DD_FIELDS(RewardFactory)
};

}  // namespace Dustdash::UI
