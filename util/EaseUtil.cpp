// The curve formulas, in single precision as the designers tuned them.
#include "util/EaseUtil.h"

#include <algorithm>
#include <cmath>

namespace Dustdash::Util {

namespace {
constexpr float kPi = 3.1415927f;
// The sine of 13 pi / 2 is 1, which is what lets the elastic curves land on their ends: ElasticIn
// gives 1 * 2^0 = 1 at t = 1, and ElasticOut gives -1 + 1 = 0 at t = 0.
constexpr float kElastic = 20.420353f;  // 13 pi / 2

float Pow2(float x) {
    return std::exp2(x);
}
float Cube(float x) {
    return x * x * x;
}
}  // namespace

// Four parabolas joined where the value is 1, at t = 4/11, 8/11 and 0.9. Between the joins the
// curve dips to 0.7, 0.91 and 0.973, so each bounce is shallower than the last. The coefficients
// depend on the joins: changing one alone makes the curve jump.
float EaseUtil::BounceEaseOut(float t) {
    if (t < 0.36363637f) return 121.f * t * t * 0.0625f;
    if (t < 0.72727275f) return 9.075f * t * t - 9.9f * t + 3.4f;
    if (t < 0.9f) return 12.066482f * t * t - 19.635458f * t + 8.898061f;
    return 10.8f * t * t - 20.52f * t + 10.72f;
}

// The out curve turned half a turn about its middle, so the small bounces come first. The BounceIn
// case of EaseFunc repeats this formula instead of calling here, so change both together.
float EaseUtil::BounceEaseIn(float t) {
    return 1.f - BounceEaseOut(1.f - t);
}

// Each half runs a full bounce at double speed and half height. At t = 0.25 the out curve is read
// at 0.5, where it is 0.71875, giving 0.5 * (1 - 0.71875) = 0.140625; t = 0.75 gives the mirror
// value, 0.859375.
float EaseUtil::BounceEaseInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.f - BounceEaseOut(1.f - 2.f * t));
    return 0.5f * BounceEaseOut(2.f * t - 1.f) + 0.5f;
}

float EaseUtil::EaseFunc(float t, EaseType ease) {
    // Pins both ends exactly, which the formulas alone would not: ExpoIn at 0 would give 2^-10,
    // about 0.001. It also keeps t inside the range where the square roots of the Circu curves are
    // real.
    if (t <= 0.f || t >= 1.f) return std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case EaseType::QuadOut:
            return (t - 2.f) * -t;
        case EaseType::QuadIn:
            return t * t;
        case EaseType::QuadInOut:
            return t < 0.5f ? 2.f * t * t : 4.f * t - 2.f * t * t - 1.f;
        case EaseType::SinOut:
            return std::sin(t * kPi * 0.5f);
        case EaseType::SinIn:
            return std::sin((t - 1.f) * kPi * 0.5f) + 1.f;
        case EaseType::SinInOut:
            return (1.f - std::cos(t * kPi)) * 0.5f;
        case EaseType::CubicOut:
            return Cube(t - 1.f) + 1.f;
        case EaseType::CubicIn:
            return Cube(t);
        case EaseType::CubicInOut:
            return t < 0.5f ? 4.f * Cube(t) : 0.5f * Cube(2.f * t - 2.f) + 1.f;
        case EaseType::CircuOut:
            return std::sqrt((2.f - t) * t);
        case EaseType::CircuIn:
            return 1.f - std::sqrt(1.f - t * t);
        case EaseType::CircuInOut:
            return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t))
                            : 0.5f * (std::sqrt((2.f * t - 1.f) * (3.f - 2.f * t)) + 1.f);
        case EaseType::QuartOut:
            // The factor (1 - t) flips the sign of the cube, so this is 1 - (1 - t)^4.
            return (1.f - t) * Cube(t - 1.f) + 1.f;
        case EaseType::QuartIn:
            return t * t * t * t;
        case EaseType::QuartInOut: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            const float f = t - 1.f;
            return 1.f - 8.f * f * f * f * f;
        }
        case EaseType::QuintOut: {
            const float f = t - 1.f;
            return f * f * f * f * f + 1.f;
        }
        case EaseType::QuintIn:
            return t * t * t * t * t;
        case EaseType::QuintInOut: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            const float f = 2.f * t - 2.f;
            return 0.5f * f * f * f * f * f + 1.f;
        }
        case EaseType::ExpoOut:
            return 1.f - Pow2(-10.f * t);
        case EaseType::ExpoIn:
            return Pow2(10.f * (t - 1.f));
        case EaseType::ExpoInOut:
            // Both halves give 0.5 at t = 0.5, so the curve has no step in the middle.
            return t < 0.5f ? 0.5f * Pow2(20.f * t - 10.f) : 1.f - 0.5f * Pow2(10.f - 20.f * t);
        case EaseType::ElasticOut:
            return std::sin(-kElastic * (t + 1.f)) * Pow2(-10.f * t) + 1.f;
        case EaseType::ElasticIn:
            return std::sin(kElastic * t) * Pow2(10.f * (t - 1.f));
        case EaseType::ElasticInOut: {
            if (t < 0.5f) return 0.5f * std::sin(kElastic * 2.f * t) * Pow2(10.f * (2.f * t - 1.f));
            const float u = 2.f * t - 1.f;
            return 0.5f * (std::sin(-kElastic * (u + 1.f)) * Pow2(-10.f * u) + 2.f);
        }
        // The Back curves leave the 0 to 1 range on purpose of their sine term: at t = 0.5 this
        // one gives 0.5 - 0.125 + 1 = 1.375, and BackIn gives -0.375.
        case EaseType::BackOut: {
            const float f = 1.f - t;
            return f * std::sin(f * kPi) - Cube(f) + 1.f;
        }
        case EaseType::BackIn:
            return Cube(t) + t * std::sin(-t * kPi);
        case EaseType::BackInOut: {
            if (t < 0.5f) {
                const float f = 2.f * t;
                return 0.5f * (Cube(f) + f * std::sin(-f * kPi));
            }
            // Falls from 1 to 0 over the second half, so the BackOut formula can be reused at half
            // height above 0.5.
            const float f = 1.f - (2.f * t - 1.f);
            return 0.5f * (f * std::sin(f * kPi) - Cube(f) + 1.f) + 0.5f;
        }
        case EaseType::BounceOut:
            return BounceEaseOut(t);
        case EaseType::BounceIn:
            return 1.f - BounceEaseOut(1.f - t);
        case EaseType::BounceInOut:
            return BounceEaseInOut(t);
        case EaseType::Linear:
        // A value outside the enum, such as one cast from an int, also moves linearly.
        default:
            return t;
    }
}

float EaseUtil::Lerp(float from, float to, float t, EaseType ease) {
    if (t <= 0.f) return from;
    if (t >= 1.f) return to;
    return from + (to - from) * EaseFunc(t, ease);
}

Engine::Vector3 EaseUtil::Lerp(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                               EaseType ease) {
    if (t <= 0.f) return from;
    if (t >= 1.f) return to;
    return from + (to - from) * EaseFunc(t, ease);
}

Engine::Color EaseUtil::Lerp(const Engine::Color& from, const Engine::Color& to, float t,
                             EaseType ease) {
    if (t <= 0.f) return from;
    if (t >= 1.f) return to;
    return from + (to - from) * EaseFunc(t, ease);
}

// Splits the motion into half waves: even ones go out, odd ones return, and the result is the
// progress within the current half. With t = 0.4, two waves and no start offset, h = 1.6, so it is
// returning at 0.6. A negative wave count acts as 0, leaving the phase at startWave; t is not
// clamped.
float EaseUtil::WavePhase(float t, float waveNum, float startWave, bool& returning) {
    const float w = std::max(waveNum, 0.f) * t + startWave;
    const float h = 2.f * w;
    const float k = std::floor(h);
    // Parity from the float itself: a huge wave count must not overflow an int.
    returning = std::fabs(std::fmod(k, 2.f)) == 1.f;
    // Taking the floor away keeps the progress from going negative even when startWave is
    // negative.
    return h - k;
}

// The way back swaps the ends and starts its own curve from 0. From 10 to 20, a linear return at u
// = 0.6 gives 14. One whole wave from phase 0 therefore ends on `from`, and half a wave ends on
// `to`.
template <class V>
V EaseUtil::Wave(const V& from, const V& to, float t, EaseType oddEase, EaseType evenEase,
                 float waveNum, float startWave) {
    bool returning = false;
    const float u = WavePhase(t, waveNum, startWave, returning);
    return returning ? Lerp(to, from, u, evenEase) : Lerp(from, to, u, oddEase);
}

template <class V>
V EaseUtil::Wave(const V& from, const V& to, float t, EaseWave easeWave, float waveNum,
                 float startWave) {
    EaseType odd, even;
    // Sets both curves on every path, so neither is read uninitialised.
    EaseWaveToEasingConverter(easeWave, odd, even);
    return Wave(from, to, t, odd, even, waveNum, startWave);
}

float EaseUtil::LerpWave(float from, float to, float t, EaseType oddEase, EaseType evenEase,
                         float waveNum, float startWave) {
    return Wave(from, to, t, oddEase, evenEase, waveNum, startWave);
}
Engine::Vector3 EaseUtil::LerpWave(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                                   EaseType oddEase, EaseType evenEase, float waveNum,
                                   float startWave) {
    return Wave(from, to, t, oddEase, evenEase, waveNum, startWave);
}
Engine::Color EaseUtil::LerpWave(const Engine::Color& from, const Engine::Color& to, float t,
                                 EaseType oddEase, EaseType evenEase, float waveNum,
                                 float startWave) {
    return Wave(from, to, t, oddEase, evenEase, waveNum, startWave);
}
float EaseUtil::LerpWave(float from, float to, float t, EaseWave easeWave, float waveNum,
                         float startWave) {
    return Wave(from, to, t, easeWave, waveNum, startWave);
}
Engine::Vector3 EaseUtil::LerpWave(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                                   EaseWave easeWave, float waveNum, float startWave) {
    return Wave(from, to, t, easeWave, waveNum, startWave);
}
Engine::Color EaseUtil::LerpWave(const Engine::Color& from, const Engine::Color& to, float t,
                                 EaseWave easeWave, float waveNum, float startWave) {
    return Wave(from, to, t, easeWave, waveNum, startWave);
}

void EaseUtil::EaseWaveToEasingConverter(EaseWave easeWave, EaseType& oddEase, EaseType& evenEase) {
    // The waves come in pairs: in-out (in, then out) followed by out-in (out, then in).
    const int w = static_cast<int>(easeWave);
    // Values outside the ten pairs give a plain linear there-and-back.
    if (w < 1 || w > 20) {
        oddEase = evenEase = EaseType::Linear;
        return;
    }
    // Both tables must list the families in the same order as the EaseWave pairs, since one index
    // reads them both.
    static constexpr EaseType kIn[] = {EaseType::QuadIn,  EaseType::SinIn,     EaseType::CubicIn,
                                       EaseType::CircuIn, EaseType::QuartIn,   EaseType::QuintIn,
                                       EaseType::ExpoIn,  EaseType::ElasticIn, EaseType::BackIn,
                                       EaseType::BounceIn};
    static constexpr EaseType kOut[] = {
        EaseType::QuadOut,  EaseType::SinOut,   EaseType::CubicOut, EaseType::CircuOut,
        EaseType::QuartOut, EaseType::QuintOut, EaseType::ExpoOut,  EaseType::ElasticOut,
        EaseType::BackOut,  EaseType::BounceOut};
    // For w = 4 the family is 1 and inOut is false, so the way out uses SinOut and the return
    // SinIn.
    const int family = (w - 1) / 2;
    const bool inOut = (w - 1) % 2 == 0;
    oddEase = inOut ? kIn[family] : kOut[family];
    evenEase = inOut ? kOut[family] : kIn[family];
}

}  // namespace Dustdash::Util
