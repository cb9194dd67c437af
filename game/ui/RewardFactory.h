// The pool of reward popups: one per payment in flight, reused once it has arrived.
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

private:
    Engine::PrefabRef<RewardDisplay> _templateObject;
    bool _warnedNoCamera = false;

    DD_FIELDS(RewardFactory)
};

}  // namespace Dustdash::UI
