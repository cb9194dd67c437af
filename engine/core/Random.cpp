/*
 * Draws integers and floats from the current runtime's generator. Every draw goes through Next and
 * advances the one shared state, so an added or removed call shifts all later numbers.
 */
#include "engine/core/Random.h"

#include "engine/core/Check.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
// k must lie in 1 to 63: a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

// splitmix64-seeded xoshiro256**: the same numbers on every platform and standard library.
void Random::State::Seed(uint64_t seed) {
    for (auto& word : s) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

uint64_t Random::State::Next() {
    // The result is taken from the state before it is stepped.
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

void Random::InitState(uint64_t seed) {
    Runtime* runtime = Runtime::Get();
    DD_CHECK(runtime);
    runtime->_random.Seed(seed);
}

uint64_t Random::Next() {
    Runtime* runtime = Runtime::Get();
    DD_CHECK(runtime, 0);
    return runtime->_random.Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the difference of two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // With a span of 10 the limit ends in ...610, a multiple of 10; the few draws from there up
    // are redrawn.
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // The top 24 bits give 0 to 16777215, so both 0 and 1 can come out.
    return static_cast<float>((Next() >> 40) * (1.0 / 16777215.0));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace Engine
