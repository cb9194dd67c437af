// Seedable uniform random numbers; the same seed gives the same game.
#pragma once
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();

private:
    static uint64_t Next();
};

}  // namespace Engine
