// The scene's collision and render layers, by number.
#pragma once

namespace Dustdash::Util {

enum class LayerEnum : int {
    Default = 0,
    TransparentFX = 1,
    IgnoreRaycast = 2,
    Water = 4,
    UI = 5,
    Player = 7,
    DirtyFloor = 8,
    GoalReward = 9,
    Enemy = 10,
};

}  // namespace Dustdash::Util
