// Handing out and starting popups.
#include "game/ui/RewardFactory.h"

#include "engine/core/Log.h"

namespace Dustdash::UI {

DD_COMPONENT(RewardFactory) {
    RewardFactory::DescribeFields(f);
    f.Field("_templateObject", &RewardFactory::_templateObject);
}

void RewardFactory::SetRewardDisplay(const CleanRewardData& rewardData, Engine::Vector3 targetPos,
                                     std::function<void(int)> onComplete) {
    RewardDisplay* popup = GetIdleObject(_templateObject);
    if (!popup) {
        // Nothing to show it with; the money must still arrive.
        if (onComplete) onComplete(rewardData.money);
        return;
    }
    popup->Init(rewardData);
    if (!popup->hasScreenPosition() && !_warnedNoCamera) {
        _warnedNoCamera = true;
        Engine::Log::Warning(
            "{}: no camera shows the Default layer; reward popups start at the money counter",
            gameObject()->name());
    }
    StartRoutine(popup->PlayRewardAnimation(targetPos, std::move(onComplete)));
}

}  // namespace Dustdash::UI
