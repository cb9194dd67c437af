// Easing curves of the tweens: map a tween's linear progress 0..1 to the eased progress.
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // The ease every new tween gets unless told otherwise.
    static constexpr Ease kDefault = Ease::OutQuad;

    // Eased progress at t (clamped to 0..1). Back and Elastic leave 0..1 on the way;
    // every curve starts at 0 and ends at 1.
    static float Evaluate(Ease ease, float t);
};

}  // namespace Engine
