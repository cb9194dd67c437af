// The standard easing curves (the Penner family).
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Plain repeated multiplication, so a negative base keeps its sign for odd n. OutBack depends on
// that when it cubes t - 1.
float Power(float t, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InPow(float t, int n) {
    return Power(t, n);
}
// The in curve turned around in both time and value: for n = 2, t = 0.5 gives 1 - 0.25 = 0.75.
float OutPow(float t, int n) {
    return 1.f - Power(1.f - t, n);
}
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 2 and t = 0.5 the first formula gives
// 2 * 0.25 and the second 1 - 1/2.
float InOutPow(float t, int n) {
    return t < 0.5f ? Power(2.f, n - 1) * Power(t, n) : 1.f - Power(-2.f * t + 2.f, n) / 2.f;
}

// Four parabolas of the same steepness. Each later branch shifts t to its own centre and lifts the
// low point to 0.75, 0.9375 and 0.984375, so that neighbours join at 1 and the last one ends
// there.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.f / d1) return n1 * t * t;
    if (t < 2.f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    // The circular curves need this clamp: outside 0..1 their square roots would get negative
    // arguments.
    t = std::clamp(t, 0.f, 1.f);
    // c3 has to stay c1 + 1, because InBack at t = 1 is c3 - c1 and must give 1.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.f;
    constexpr float c4 = 2.f * kPi / 3.f, c5 = 2.f * kPi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The formula alone would start at 2^-10, about 0.001, so zero is returned explicitly.
            return t <= 0.f ? 0.f : std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            if (t <= 0.f || t >= 1.f) return t;
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f
                            : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - Power(-2.f * t + 2.f, 2)) + 1.f) / 2.f;
        case Ease::InBack:
            // Dips to about -0.1 near t = 0.42 before it rises, so a setter can receive values
            // before the start value.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.f + c3 * Power(t - 1.f, 3) + c1 * Power(t - 1.f, 2);
        case Ease::InOutBack:
            return t < 0.5f
                       ? (Power(2.f * t, 2) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                       : (Power(2.f * t - 2.f, 2) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) + 2.f) /
                             2.f;
        case Ease::InElastic:
            // The ends are returned exactly; at t = 0 the formula would give about -0.0005.
            if (t <= 0.f || t >= 1.f) return t;
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c4);
        case Ease::OutElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        case Ease::InOutElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return t < 0.5f
                       ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f
                       : (std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f +
                             1.f;
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays a whole bounce at double speed and half height. At t = 0.25,
            // OutBounce(0.5) is 0.765625, which gives about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f
                            : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only for a value outside the enumerators; progress then stays linear.
    return t;
}

}  // namespace Engine
