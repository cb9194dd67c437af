// The event pump: pointer events in screen pixels, synthetic mouse events, pause and resume.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Screen.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/PlatformEvents.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Feeds hand-built SDL events straight into an EventPump and checks what comes out: pointer events
// in the PlatformEvents queue, the paused state with its callback, and the quit request. No real
// window input is needed, because the two helpers fill in just the fields these tests use. The
// queue is static and outlives a test, so it is emptied on both sides of each one, while
// googletest builds a new fixture, and with it a new pump, for every test.
class EventPumpTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected pixel positions below are worked out from this size, so changing it means
        // changing them too.
        Screen::SetSize(540, 960);
        PlatformEvents::Clear();
    }
    void TearDown() override {
        PlatformEvents::Clear();
        EngineTest::TearDown();
    }
    // SDL gives finger positions as fractions of the window from its top left, so x and y run from
    // 0 to 1 here, not in pixels.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
    static SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    EventPump pump;
};

TEST_F(EventPumpTest, TouchesBecomePointerEventsWithABottomLeftOrigin) {
    pump.Handle(Finger(SDL_FINGERDOWN, 0.25f, 0.25f, 7));
    pump.Handle(Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7));
    pump.Handle(Finger(SDL_FINGERUP, 0.5f, 1.0f, 7));
    const auto& q = PlatformEvents::Pending();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].kind, PointerInput::Kind::Down);
    EXPECT_EQ(q[1].kind, PointerInput::Kind::Move);
    EXPECT_EQ(q[2].kind, PointerInput::Kind::Up);
    EXPECT_EQ(q[0].source, PointerInput::Source::Touch);
    EXPECT_EQ(q[0].id, 7);
    // 0.25 * 540 = 135 across; upwards, (1 - 0.25) * 960 = 720, and a touch at the very bottom,
    // 1.0, gives 0.
    EXPECT_FLOAT_EQ(q[0].x, 135.f);
    EXPECT_FLOAT_EQ(q[0].y, 720.f) << "a quarter down from the top is three quarters up";
    EXPECT_FLOAT_EQ(q[2].y, 0.f);
    EXPECT_FALSE(q[0].synthetic);
}

TEST_F(EventPumpTest, MouseEventsMadeFromTouchesAreMarkedSynthetic) {
    const struct {
        Uint32 which;
        bool synthetic;
    } cases[] = {{0, false}, {SDL_TOUCH_MOUSEID, true}};
    for (const auto& c : cases) {
        // Without this the second case would find four events, not two.
        PlatformEvents::Clear();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = c.which;
        e.button.x = 10;
        e.button.y = 20;
        pump.Handle(e);
        // SDL_Event is a union whose button and motion layouts share the place of which, x and y,
        // so the position set above carries over.
        e.type = SDL_MOUSEMOTION;
        e.motion.which = c.which;
        pump.Handle(e);
        const auto& q = PlatformEvents::Pending();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].source, PointerInput::Source::Mouse);
        EXPECT_EQ(q[0].synthetic, c.synthetic);
        EXPECT_EQ(q[1].synthetic, c.synthetic);
    }
}

TEST_F(EventPumpTest, FocusAndMinimisePauseAndOnlyBothBackResume) {
    std::vector<bool> calls;
    pump.SetPauseCallback([&](bool paused) { calls.push_back(paused); });
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(pump.paused());
    pump.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(pump.paused()) << "still minimised";
    // Presses while paused are dropped; a release still goes through.
    pump.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1));
    pump.Handle(Finger(SDL_FINGERUP, 0.5f, 0.5f, 1));
    ASSERT_EQ(PlatformEvents::Pending().size(), 1u);
    EXPECT_EQ(PlatformEvents::Pending()[0].kind, PointerInput::Kind::Up);
    pump.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(pump.paused());
    // Focus loss and minimising overlap, yet the callback hears one pause and one resume: it runs
    // when the overall state flips, not per window event.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(EventPumpTest, AHoldPausesAtOnceAndOutlastsTheWindowsOwnResume) {
    std::vector<bool> calls;
    pump.SetPauseCallback([&](bool paused) { calls.push_back(paused); });
    pump.SetHeld(true);
    EXPECT_TRUE(pump.paused());
    EXPECT_EQ(calls, (std::vector<bool>{true})) << "no event needed: the callback runs in the call";
    // The window coming back on its own does not end the hold.
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    pump.Handle(Window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(pump.paused());
    pump.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1));
    EXPECT_TRUE(PlatformEvents::Pending().empty()) << "presses are dropped while held";
    // Holds are not counted: after two calls with true, a single false ends the hold.
    pump.SetHeld(true);
    pump.SetHeld(false);
    EXPECT_FALSE(pump.paused());
    // Released while the focus is away: paused on, until the focus is back.
    pump.SetHeld(true);
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    pump.SetHeld(false);
    EXPECT_TRUE(pump.paused());
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(pump.paused());
    // One entry per flip: held, released, held again, focus back. Losing the focus during a hold,
    // or ending the hold while the focus is away, adds none.
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EventPumpTest, QuitIsRequested) {
    EXPECT_FALSE(pump.quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    pump.Handle(e);
    EXPECT_TRUE(pump.quitRequested());
}

}  // namespace
