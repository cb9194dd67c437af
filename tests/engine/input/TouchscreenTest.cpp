// The primary touch and touch simulation.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/platform/PlatformEvents.h"
#include "support/EngineFixture.h"
#include "TouchEvents.h"

namespace {

using Engine::PointerInput;
using Engine::Touchscreen;

using TouchEvents::Push;

using TouchscreenTest = Testing::EngineTest;

// Pushes pointer events, runs a frame and checks what the primary touch then reports. Events
// pushed before the same Frames call arrive together, so per-frame values such as the delta and
// the pressed and released flags are read straight after it. One test follows a finger among
// others, a table counts presses from real, synthetic and simulated sources, and the rest cover
// switching simulation off and starting a new engine while a press is still down.
TEST_F(TouchscreenTest, PrimaryTouchIsTheFirstFingerUntilItLifts) {
    const auto& t = Touchscreen::current()->primaryTouch();
    Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 7, 100, 100);
    Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 8, 300, 300);
    Frames(1);
    EXPECT_TRUE(t.isPressed());
    EXPECT_EQ(t.phase(), Engine::TouchPhase::Began);
    // Kept by value, because the reference t goes on to describe the next touch as well.
    const int first = t.touchId();
    Push(PointerInput::Kind::Move, PointerInput::Source::Touch, 8, 320, 300);  // not the primary
    Push(PointerInput::Kind::Move, PointerInput::Source::Touch, 7, 104, 97);
    Frames(1);
    EXPECT_EQ(t.position(), Engine::Vector2(104, 97));
    // Measured from the press at (100, 100): 104 - 100 and 97 - 100. The other finger's 20 to the
    // right must not show up here.
    EXPECT_EQ(t.delta(), Engine::Vector2(4, -3));
    EXPECT_EQ(t.phase(), Engine::TouchPhase::Moved);
    // A frame without events: the finger is still down, but its delta must fall back to zero
    // rather than repeat the last move.
    Frames(1);
    EXPECT_EQ(t.delta(), Engine::Vector2(0, 0));
    EXPECT_EQ(t.phase(), Engine::TouchPhase::Stationary);
    Push(PointerInput::Kind::Up, PointerInput::Source::Touch, 7, 104, 97);
    Frames(1);
    EXPECT_FALSE(t.isPressed());
    EXPECT_TRUE(t.wasReleasedThisFrame());
    EXPECT_EQ(t.phase(), Engine::TouchPhase::Ended);
    EXPECT_EQ(t.startPosition(), Engine::Vector2(100, 100));  // kept after the end
    // Finger 8 is still down here, yet the new finger becomes the primary: one that was already
    // down is not promoted when the first lifts.
    Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 9, 5, 6);
    Frames(1);
    EXPECT_NE(t.touchId(), first);
    EXPECT_EQ(t.startPosition(), Engine::Vector2(5, 6));
}

struct SimulationCase {
    bool simulation;
    bool realTouch;               // a finger goes down...
    bool syntheticMouse;          // ...and SDL adds its made-up mouse press
    PointerInput::Source source;  // a press of this source (mouse or pen), unless Touch
    // Total over both rounds of the test, so a source that counts gives 2 and an ignored one 0.
    int presses;
};

class TouchSimulation : public TouchscreenTest,
                        public ::testing::WithParamInterface<SimulationCase> {};

TEST_P(TouchSimulation, EachPressCountsOnce) {
    const SimulationCase& c = GetParam();
    Engine::InputSystem::SetTouchSimulation(c.simulation);
    const auto& t = Touchscreen::current()->primaryTouch();
    int presses = 0;
    // The second round shows that a released press leaves nothing behind that would block or
    // double the next.
    for (int round = 0; round < 2; ++round) {
        if (c.realTouch) Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 3, 50, 60);
        if (c.syntheticMouse)
            Push(PointerInput::Kind::Down, PointerInput::Source::Mouse, 0, 50, 60, true);
        if (c.source != PointerInput::Source::Touch)
            Push(PointerInput::Kind::Down, c.source, 0, 50, 60);
        Frames(1);
        presses += t.wasPressedThisFrame() ? 1 : 0;
        if (c.realTouch) Push(PointerInput::Kind::Up, PointerInput::Source::Touch, 3, 50, 60);
        if (c.syntheticMouse)
            Push(PointerInput::Kind::Up, PointerInput::Source::Mouse, 0, 50, 60, true);
        if (c.source != PointerInput::Source::Touch)
            Push(PointerInput::Kind::Up, c.source, 0, 50, 60);
        Frames(1);
        EXPECT_FALSE(t.isPressed());
    }
    EXPECT_EQ(presses, c.presses);
}

// A synthetic mouse press alone gives 0 even with simulation on, since only the finger behind it
// may count. A real mouse or pen press gives 2 with simulation on and 0 with it off.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchSimulation,
    ::testing::Values(SimulationCase{true, true, true, PointerInput::Source::Touch, 2},
                      SimulationCase{true, false, true, PointerInput::Source::Touch, 0},
                      SimulationCase{false, true, true, PointerInput::Source::Touch, 2},
                      SimulationCase{true, false, false, PointerInput::Source::Mouse, 2},
                      SimulationCase{true, false, false, PointerInput::Source::Pen, 2},
                      SimulationCase{false, false, false, PointerInput::Source::Mouse, 0},
                      SimulationCase{false, false, false, PointerInput::Source::Pen, 0}));

TEST_F(TouchscreenTest, TurningSimulationOffEndsTheMouseTouch) {
    Engine::InputSystem::SetTouchSimulation(true);
    Push(PointerInput::Kind::Down, PointerInput::Source::Mouse, 0, 10, 10);
    Frames(1);
    EXPECT_TRUE(Touchscreen::current()->primaryTouch().isPressed());
    // No frame runs and no mouse release is pushed before the check, so the call itself has to end
    // the touch.
    Engine::InputSystem::SetTouchSimulation(false);
    EXPECT_FALSE(Touchscreen::current()->primaryTouch().isPressed());
}

TEST_F(TouchscreenTest, ANewEngineStartsWithoutSimulationOrTouches) {
    Engine::InputSystem::SetTouchSimulation(true);
    Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 1, 10, 10);
    Frames(1);
    StartEngine();
    EXPECT_FALSE(Engine::InputSystem::touchSimulation());
    EXPECT_FALSE(Touchscreen::current()->primaryTouch().isPressed());
    // The same id as the finger that never lifted before the restart: it must be taken as a new
    // touch at its new place.
    Push(PointerInput::Kind::Down, PointerInput::Source::Touch, 1, 20, 20);
    Frames(1);
    EXPECT_EQ(Touchscreen::current()->primaryTouch().position(), Engine::Vector2(20, 20));
}

}  // namespace
