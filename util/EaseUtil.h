// Easing curves and waves for the game's hand-stepped animations: pure functions that
// allocate nothing, so several animations can call them every physics step.
#pragma once
#include "engine/core/Math.h"
#include "util/EaseType.h"
#include "util/EaseWave.h"

namespace Dustdash::Util {

class EaseUtil {
public:
    EaseUtil() = delete;

    // `from` at t <= 0, `to` at t >= 1, eased in between.
    static float Lerp(float from, float to, float t, EaseType ease);
    static Engine::Vector3 Lerp(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                                EaseType ease);
    static Engine::Color Lerp(const Engine::Color& from, const Engine::Color& to, float t,
                              EaseType ease);

    // Runs out to `to` and back `waveNum` times while t goes from 0 to 1, starting
    // `startWave` waves in; outward halves use `oddEase`, return halves `evenEase`.
    static float LerpWave(float from, float to, float t, EaseType oddEase, EaseType evenEase,
                          float waveNum, float startWave);
    static Engine::Vector3 LerpWave(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                                    EaseType oddEase, EaseType evenEase, float waveNum,
                                    float startWave);
    static Engine::Color LerpWave(const Engine::Color& from, const Engine::Color& to, float t,
                                  EaseType oddEase, EaseType evenEase, float waveNum,
                                  float startWave);

    static float LerpWave(float from, float to, float t, EaseWave easeWave, float waveNum,
                          float startWave);
    static Engine::Vector3 LerpWave(const Engine::Vector3& from, const Engine::Vector3& to, float t,
                                    EaseWave easeWave, float waveNum, float startWave);
    static Engine::Color LerpWave(const Engine::Color& from, const Engine::Color& to, float t,
                                  EaseWave easeWave, float waveNum, float startWave);

    static void EaseWaveToEasingConverter(EaseWave easeWave, EaseType& oddEase, EaseType& evenEase);

private:
    static float EaseFunc(float t, EaseType ease);
    static float BounceEaseIn(float t);
    static float BounceEaseOut(float t);
    static float BounceEaseInOut(float t);
    // Position within the current half-wave, and whether that half is a return half.
    static float WavePhase(float t, float waveNum, float startWave, bool& returning);
    // One body for the float, vector and colour waves.
    template <class V>
    static V Wave(const V& from, const V& to, float t, EaseType oddEase, EaseType evenEase,
                  float waveNum, float startWave);
    template <class V>
    static V Wave(const V& from, const V& to, float t, EaseWave easeWave, float waveNum,
                  float startWave);
};

}  // namespace Dustdash::Util
