// One payment: where it is shown and how much it is.
#pragma once
#include "engine/core/Math.h"

namespace Dustdash {

struct CleanRewardData {
    Engine::Vector3 position{0.f};
    int money = 0;

    friend bool operator==(const CleanRewardData&, const CleanRewardData&) = default;
};

}  // namespace Dustdash
