// The error boundary: an exception escaping game code at any of the engine's calls into it
// is logged once with the script, its object and the callback, the script is disabled, and
// the frame goes on for everyone else. And the check macro for programmer errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/reactive/Subject.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

// The places where the engine calls into game code; each run of the test throws from one of them.
enum class Site {
    Awake,
    OnEnable,
    Start,
    Update,
    FixedUpdate,
    LateUpdate,
    OnDestroy,
    Stream,
    Routine,
    Tween,
    Trigger
};

// Both globals are set before the Thrower is added, because its Awake already reads them.
Site g_site = Site::Update;
Subject<int>* g_stream = nullptr;

// Callbacks hand their own site to Throw, which throws when it is the one under test and otherwise
// does nothing, so a single class serves the whole table.
class Thrower : public Script {
public:
    void Awake() override {
        // The throw happens later, inside OnNext, while the test itself is pushing a value and no
        // callback of the script is running.
        if (g_site == Site::Stream)
            g_stream->Subscribe([this](const int&) { Throw(Site::Stream); }).AddTo(*this);
        Throw(Site::Awake);
    }
    void OnEnable() override { Throw(Site::OnEnable); }
    void Start() override {
        if (g_site == Site::Routine) StartRoutine(ThrowLater());
        // The setter is empty because only the callback matters. The log has to name this script,
        // and SetTarget is what links the tween to it.
        if (g_site == Site::Tween)
            Tween::To<float>([] { return 0.f; }, [](const float&) {}, 1.f, 1.f)
                .SetTarget(this)
                .OnUpdate([this] { Throw(Site::Tween); });
        Throw(Site::Start);
    }
    void Update() override { Throw(Site::Update); }
    void FixedUpdate() override { Throw(Site::FixedUpdate); }
    void LateUpdate() override { Throw(Site::LateUpdate); }
    void OnDestroy() override { Throw(Site::OnDestroy); }
    void OnTriggerEnter(Collider&) override { Throw(Site::Trigger); }

private:
    Routine ThrowLater() {
        // Waiting a frame first makes the exception come out of a resumed routine rather than out
        // of Start, which began it.
        co_await NextFrame{};
        Throw(Site::Routine);
    }
    void Throw(Site site) const {
        if (site == g_site) throw std::runtime_error("boom");
    }
};

// The bystander: its count shows whether other scripts missed a frame.
class Counter : public Script {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

struct Case {
    Site site;
    const char* callback;
};

class ErrorBoundary : public Testing::PhysicsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ErrorBoundary, LogsOnceDisablesTheScriptAndTheFrameGoesOn) {
    const Case c = GetParam();
    g_site = c.site;
    Subject<int> stream;
    g_stream = &stream;
    LogCapture log;

    auto* counter = GameObject::Create("other")->AddComponent<Counter>();
    // The ball rests inside the trigger box, so they overlap from the first physics step. Without
    // gravity it stays there.
    GameObject* bad = Ball("bad", Vector3(0.f), 0.5f);
    bad->GetComponent<Rigidbody>()->SetUseGravity(false);
    Box("zone", Vector3(0.f), Vector3(2.f), /*trigger=*/true);
    auto* thrower = bad->AddComponent<Thrower>();
    Frames(10);
    stream.OnNext(1);
    stream.OnNext(2);  // a disabled script keeps its subscriptions: each throw is reported
    // The object is freed at the end of the next frame, so the throw falls within the second ten
    // frames.
    if (c.site == Site::OnDestroy) Object::Destroy(bad);
    Frames(10);

    // A script left enabled after throwing in Update would log again each frame, up to 20 times;
    // one entry shows that it was switched off.
    EXPECT_EQ(log.Count(LogLevel::Exception), c.site == Site::Stream ? 2 : 1);
    const std::string expected = std::string("Thrower on 'bad' threw in ") + c.callback + ": boom";
    EXPECT_TRUE(log.Contains(expected)) << expected;
    // In the OnDestroy case the script has been freed by now, so the pointer must not be followed.
    if (c.site != Site::OnDestroy) EXPECT_FALSE(thrower->enabled());
    // Ten frames and ten more: the frame with the throw in it counts too.
    EXPECT_EQ(counter->updates, 20);
    // The stream is a local of this test, so the global must not keep pointing at it.
    g_stream = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Sites, ErrorBoundary,
    ::testing::Values(Case{Site::Awake, "Awake"}, Case{Site::OnEnable, "OnEnable"},
                      Case{Site::Start, "Start"}, Case{Site::Update, "Update"},
                      Case{Site::FixedUpdate, "FixedUpdate"}, Case{Site::LateUpdate, "LateUpdate"},
                      Case{Site::OnDestroy, "OnDestroy"},
                      Case{Site::Stream, "a stream subscription"}, Case{Site::Routine, "a routine"},
                      Case{Site::Tween, "a tween callback"}, Case{Site::Trigger, "OnTriggerEnter"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names allow no spaces, so "a stream subscription" becomes astreamsubscription.
        std::string name;
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        for (const char* p = info.param.callback; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

int Half(const int* value) {
    // When the condition is false the macro logs it and returns its second argument, -1, from
    // Half, so the null pointer is not read.
    DD_CHECK(value != nullptr, -1);
    return *value / 2;
}

TEST(Check, LogsWhereItFailedAndReturnsTheSafeValue) {
    LogCapture log;
    const int four = 4;
    EXPECT_EQ(Half(&four), 2);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(Half(nullptr), -1);
    // An assertion rather than an expectation, because the next line takes the first entry of the
    // log.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("ErrorBoundaryTest.cpp:"), std::string::npos) << line;
    EXPECT_NE(line.find(": Half: check failed: value != nullptr"), std::string::npos) << line;
}

}  // namespace
