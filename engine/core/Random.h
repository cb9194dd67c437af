// Seedable uniform random numbers; the same seed gives the same game. Each runtime draws from
// its own generator, seeded from its options: two runtimes side by side give the numbers
// each would give alone.
#pragma once
#include <cstdint>

namespace Engine {

class Random {
public:
    // Reseeds the current runtime's generator.
    static void InitState(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();

    // One generator's state (xoshiro256**).
    struct State {
        uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                         0x2545F4914F6CDD1Dull};
        void Seed(uint64_t seed);
        uint64_t Next();
    };

private:
    static uint64_t Next();
};

}  // namespace Engine
