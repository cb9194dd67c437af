/*
 * Checks routines run by a script host: what each kind of wait waits for, how nested routines and
 * handles chain, and what ends a routine early. The coroutines of the host append lines to its
 * log; a test starts one, advances time with Frames, then compares the log or asks the handle
 * whether it still runs. StartRoutine runs the body up to its first suspension, so lines from that
 * stretch appear before a frame passes and count in the expected totals.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {
class Host : public Script {
public:
    std::vector<std::string> log;

    Routine Frames3() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame " + std::to_string(Time::frameCount()));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Waits before logging, so starting it writes nothing and the first line comes from
            // the first physics step afterwards.
            co_await NextFixedStep{};
            log.push_back("step " + std::to_string(Runtime::Get()->fixedStepCount()));
        }
    }
    Routine Seconds(double s) {
        co_await WaitSeconds{s};
        log.push_back("woke");
    }
    Routine Inner(std::string name) {
        log.push_back(name + " begin");
        co_await NextFrame{};
        log.push_back(name + " end");
    }
    Routine Outer() {
        log.push_back("outer begin");
        co_await Inner("a");
        co_await Inner("b");
        log.push_back("outer end");
    }
    Routine Immediate() {
        log.push_back("immediate");
        co_return;
    }
    Routine OuterOfImmediate() {
        co_await Immediate();
        log.push_back("after immediate");
    }
    // Takes the handles by value: the caller's list is a temporary, and the coroutine needs its
    // own copy past the first suspension.
    Routine WaitOn(std::vector<RoutineHandle> handles) {
        for (auto& h : handles) co_await h;
        log.push_back("all done at " + std::to_string(Time::frameCount()));
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine DeactivateSelfThenContinue() {
        log.push_back("before");
        gameObject()->SetActive(false);
        co_await NextFrame{};
        log.push_back("after");
    }
};
using Lines = std::vector<std::string>;
}  // namespace

class Routines : public Testing::EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

TEST_F(Routines, NextFrameRunsOncePerFrameStartingImmediately) {
    Frames(1);
    host->StartRoutine(host->Frames3());  // started during frame 1
    // Three resumptions: frames 2 and 3 log a line each, and frame 4 only leaves the loop and logs
    // "done".
    Frames(3);
    EXPECT_EQ(host->log, (Lines{"frame 1", "frame 2", "frame 3", "done"}));
}

TEST_F(Routines, NextFixedStepFollowsThePhysicsClock) {
    RoutineHandle h = host->StartRoutine(host->Steps(3));
    EXPECT_TRUE(h.IsRunning());
    Frames(4);  // 4/60 s: steps 1..3
    EXPECT_EQ(host->log, (Lines{"step 1", "step 2", "step 3"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, WaitSecondsUsesScaledTime) {
    host->StartRoutine(host->Seconds(0.5));
    Frames(29);
    EXPECT_TRUE(host->log.empty());
    Frames(1);  // t = 0.5
    EXPECT_EQ(host->log, (Lines{"woke"}));

    host->log.clear();
    host->StartRoutine(host->Seconds(0.5));
    // Set after the wait began, so the wait has to follow scaled time as it passes: 60 frames of
    // 1/60 s at half speed make 0.5 s.
    Time::SetTimeScale(0.5);
    Frames(59);
    EXPECT_TRUE(host->log.empty());
    Frames(1);
    EXPECT_EQ(host->log, (Lines{"woke"}));
}

TEST_F(Routines, NestedRoutinesRunInOrder) {
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->log, (Lines{"outer begin", "a begin"}));
    Frames(1);
    // One frame gives both new lines: when the first inner routine ends, the outer one resumes at
    // once and enters the second without losing a frame.
    EXPECT_EQ(host->log, (Lines{"outer begin", "a begin", "a end", "b begin"}));
    Frames(1);
    EXPECT_EQ(host->log.back(), "outer end");

    host->log.clear();
    RoutineHandle h = host->StartRoutine(host->OuterOfImmediate());
    // Nothing in this chain suspends, so it finishes inside StartRoutine and the handle comes back
    // already ended.
    EXPECT_EQ(host->log, (Lines{"immediate", "after immediate"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, WaitingOnHandlesEndsAfterTheLastOne) {
    auto a = host->StartRoutine(host->Steps(1));
    auto b = host->StartRoutine(host->Seconds(0.25));
    host->StartRoutine(host->WaitOn({a, b}));
    Frames(20);
    ASSERT_FALSE(host->log.empty());
    EXPECT_EQ(host->log.back(), "all done at 15");  // 15/60 = 0.25 s
}

TEST_F(Routines, StopEndsTheRoutine) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    Frames(2);
    h.Stop();
    h.Stop();
    Frames(2);
    // One tick at the start and one in each of the two frames before Stop.
    EXPECT_EQ(host->log.size(), 3u);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, HostDestroyedOrDeactivatedMidWaitEndsIt) {
    RoutineHandle h = host->StartRoutine(host->Outer());
    // The routine ends within this call, before a frame runs. The host's log can't be read
    // afterwards, so the cases below use a new object.
    Object::Destroy(host->gameObject());
    EXPECT_FALSE(h.IsRunning());
    Frames(3);  // the freed host is never touched again (the sanitizer build checks)

    auto* other = GameObject::Create("other")->AddComponent<Host>();
    RoutineHandle f = other->StartRoutine(other->Forever());
    other->gameObject()->SetActive(false);
    EXPECT_FALSE(f.IsRunning());
    other->gameObject()->SetActive(true);
    Frames(2);
    // The single tick is the one from the start: switching the object back on doesn't revive the
    // routine.
    EXPECT_EQ(other->log, (Lines{"tick"}));

    // The object goes inactive while the routine's body is still running inside StartRoutine, so
    // the handle comes back ended and "after" is never logged.
    RoutineHandle self = other->StartRoutine(other->DeactivateSelfThenContinue());
    EXPECT_FALSE(self.IsRunning());
    Frames(2);
    EXPECT_EQ(other->log.back(), "before");
}

TEST_F(Routines, DisablingTheScriptKeepsItsRoutines) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    host->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(h.IsRunning());
    // Unlike deactivating the object, disabling the script leaves the waits running: one tick at
    // the start and one for each frame.
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    host->gameObject()->SetActive(false);
    LogCapture capture;
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("inactive"));
    // The coroutine was already created when the start was refused, so the empty log also shows
    // that creating one runs none of its body.
    EXPECT_TRUE(host->log.empty());
}

// A routine ends with its host script however the script goes: alone or with its object,
// enabled or not. The sanitizer build catches a resumed routine of a freed host.
TEST_F(Routines, DestroyedHostScriptEndsItsRoutines) {
    struct Case {
        const char* name;
        bool disabled;
        bool wholeObject;
    };
    for (const Case& c :
         {Case{"script", false, false}, Case{"disabled script", true, false},
          Case{"object", false, true}, Case{"object of a disabled script", true, true}}) {
        SCOPED_TRACE(c.name);
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        RoutineHandle r = h->StartRoutine(h->Forever());
        if (c.disabled) h->SetEnabled(false);
        // After either branch only the handle is used, since the frames below may free the script.
        if (c.wholeObject)
            Object::Destroy(h->gameObject());
        else
            Object::Destroy(h);
        EXPECT_FALSE(r.IsRunning());
        Frames(3);
    }
}
