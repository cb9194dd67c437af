/*
 * Checks game time, fixed steps and random numbers by running a known number of frames and reading
 * the results. A script attached to a new object counts the fixed steps and keeps the last delta
 * it saw, and the tests compare these with the runtime's accumulator and the scaled and unscaled
 * clocks. The engine must be started with a case's options before the object and its script are
 * created.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {
class StepCounter : public Script {
public:
    int fixed = 0;
    float fixedDelta = 0;

protected:
    void FixedUpdate() override {
        ++fixed;
        // Read inside the step because the delta here is the physics step, 0.02 by default, and
        // not the length of the frame.
        fixedDelta = Time::deltaTime();
    }
};
}  // namespace

class Timing : public Testing::EngineTest {};

TEST_F(Timing, FixedStepsAccumulateAndCarryTheRest) {
    struct Case {
        double frame;
        int frames;
        int steps;
        double carry;
        double physicsStep = 0.02;
    };
    const Case cases[] = {
        {0.05, 1, 2, 0.01},       // two steps, 0.01 left over
        {0.01, 1, 0, 0.01},       // not enough for a step
        {0.01, 2, 1, 0.0},        // two short frames make one step
        {0.1, 1, 5, 0.0},         // the longest frame allowed
        {0.5, 1, 5, 0.0},         // a stall is capped at 0.1 s, not replayed
        {1.0 / 60.0, 60, 50, 0},  // one second at 60 fps: 50 physics steps
        {0.1, 1, 8, 0.0, 0.005},  // at most 8 steps a frame; the backlog is dropped
        {0.1, 3, 24, 0.0, 0.005},
    };
    for (const Case& c : cases) {
        auto o = DefaultOptions();
        o.fixedFrameTime = c.frame;
        o.physicsStep = c.physicsStep;
        // A restart gives each case an empty accumulator. With a 0.005 step, a 0.1 s frame holds
        // 20 steps: 8 run and 12 are dropped, so the carry is 0 and not 0.06.
        StartEngine(o);
        auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
        Frames(c.frames);
        EXPECT_EQ(counter->fixed, c.steps) << "frame " << c.frame << " x" << c.frames;
        EXPECT_NEAR(runtime->accumulator(), c.carry, 1e-6) << "frame " << c.frame;
        if (c.steps) {
            EXPECT_FLOAT_EQ(counter->fixedDelta, static_cast<float>(c.physicsStep));
        }
    }
}

TEST_F(Timing, TimeScaleZeroStopsGameTimeButNotRealTime) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(counter->fixed, 0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::time(), 0.f);
    EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-4);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.f / 60.f, 1e-6);
    // Frames last 1/60 s, so at scale 2 three of them give 3 * 2/60 = 0.1 s, which is five steps
    // of 0.02.
    Time::SetTimeScale(2);
    Frames(3);  // 0.1 s of game time
    EXPECT_EQ(counter->fixed, 5);
    EXPECT_NEAR(Time::time(), 0.1f, 1e-5);
}

TEST_F(Timing, RandomRangeIsUniformAndSeeded) {
    Random::InitState(42);
    int first[8];
    int counts[4] = {};
    for (int i = 0; i < 8; ++i) first[i] = Random::Range(0, 100);
    for (int i = 0; i < 4000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        ++counts[v];
    }
    // 4000 draws over four values average 1000 each. The upper bound is left out, except that
    // equal bounds return that bound.
    for (int c : counts) EXPECT_NEAR(c, 1000, 120);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
    Random::InitState(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Range(0, 100), first[i]);
}
