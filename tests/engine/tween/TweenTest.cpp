// Tweens: end values per ease, kill semantics, callbacks, weak handles, targets, sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class TweenTest : public Testing::EngineTest {
protected:
    void TearDown() override {
        // The time scale is global; without this the half speed set by one test would slow the
        // ones after it.
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
};

// Kept by hand: an ease added to the enum is tested only once it is listed here too.
const Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Easing::Evaluate(e, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(e, 1.f), 1.f, 1e-5f);
        // Out of range progress is clamped.
        EXPECT_NEAR(Easing::Evaluate(e, 2.f), 1.f, 1e-5f);
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked from the formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, InOutCubic is 4 * 0.25^3
    // = 0.0625, and OutQuint at 0.5 is 1 - 0.5^5 = 0.96875. InBounce mirrors OutBounce, 1 -
    // 0.765625 = 0.234375, and 1 / 2.75 is where OutBounce first touches the end value.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::InExpo, 0.5f, 1.f / 32.f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // Back overshoots past the end before settling; elastic rings around it.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.6f), 1.f);
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.f);
}

TEST_F(TweenTest, EveryEaseEndsExactlyOnTheEndValueAndCompletesOnce) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        float value = 2.f;
        int completes = 0, updates = 0;
        Tween t =
            Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 7.f, 0.5f)
                .SetEase(e)
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completes; });
        EXPECT_TRUE(t.IsPlaying());
        // 30 frames would do; the spare ones show that completion is not repeated. The tween must
        // end within this pass, since its lambdas refer to the pass's own locals.
        Frames(40);
        // Compared exactly: the last update has to land on the end value itself, not on an eased
        // result that is merely close to it.
        EXPECT_EQ(value, 7.f);
        EXPECT_EQ(completes, 1);
        EXPECT_GE(updates, 30);
        EXPECT_FALSE(t.IsPlaying());
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadOverScaledTime) {
    float value = 0.f;
    Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f);
    Frames(31);  // created before the first frame: 31 frames are 31/60 s after it
    // Progress is 31/60 = 0.517, and OutQuad gives 1 - 0.483^2 = 0.766.
    EXPECT_NEAR(value, Easing::Evaluate(Ease::OutQuad, 31.f / 60.f), 1e-4f);

    // At half speed the next 30 frames move it a quarter of a second.
    Time::SetTimeScale(0.5);
    // 30 frames at half speed add 0.25 s, for a progress of 0.767 and a value of about 0.946.
    Frames(30);
    EXPECT_NEAR(value, Easing::Evaluate(Ease::OutQuad, 31.f / 60.f + 0.25f), 1e-4f);
}

TEST_F(TweenTest, VectorAndColourValuesInterpolatePerComponent) {
    Vector3 v{0.f};
    Color c{1.f, 0.f, 0.f, 1.f};
    Tween::To<Vector3>([&] { return v; }, [&](const Vector3& x) { v = x; }, Vector3{10, -20, 4},
                       1.f)
        .SetEase(Ease::Linear);
    Tween::To<Color>([&] { return c; }, [&](const Color& x) { c = x; }, Color{0, 1, 0, 0}, 1.f)
        .SetEase(Ease::Linear);
    // Half of the 60 frames with a linear ease, so each component is midway between its ends: y is
    // -20 * 0.5 = -10, and alpha goes from 1 to 0.5.
    Frames(30);
    EXPECT_NEAR(v.x, 5.f, 1e-3f);
    EXPECT_NEAR(v.y, -10.f, 1e-3f);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    Frames(40);
    EXPECT_EQ(v, (Vector3{10, -20, 4}));
    EXPECT_EQ(c, (Color{0, 1, 0, 0}));
}

TEST_F(TweenTest, KillKeepsTheValueAndSkipsOnComplete) {
    float value = 0.f;
    bool completed = false;
    Tween t =
        Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 100.f, 1.f)
            .OnComplete([&] { completed = true; });
    Frames(20);
    // Killed at a third of its length, the tween leaves the value wherever the last update put it.
    t.Kill();
    const float stopped = value;
    EXPECT_GT(stopped, 0.f);
    EXPECT_LT(stopped, 100.f);
    Frames(80);
    EXPECT_EQ(value, stopped);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsPlaying());
    // The handle stays harmless once its tween is gone.
    t.Kill();
    // The setters do nothing on a handle whose tween is gone, so this callback is never attached.
    t.SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    t.Play();
    Frames(2);
    EXPECT_FALSE(completed);
    // A handle that never had a tween behaves like one whose tween has ended.
    EXPECT_FALSE(Tween{}.IsPlaying());
    Tween{}.Kill();
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEnd) {
    float value = 0.f;
    int completes = 0;
    Tween t = Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 5.f, 1.f)
                  .OnComplete([&] { ++completes; });
    Frames(3);
    // The end value and the callback both come during this call, with no frame needed; the frames
    // after it show that the callback is not run again.
    t.Kill(true);
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(completes, 1);
    Frames(5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    float value = 0.f;
    Tween t = Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f)
                  .SetEase(Ease::Linear);
    Frames(15);
    t.Pause();
    const float held = value;
    Frames(30);
    EXPECT_EQ(value, held);
    // A paused tween is not playing but still active: the manager keeps it, and Play resumes it
    // from where it stopped.
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    t.Play();
    // 45 frames remain of the 60 it needs, since the paused frames did not count.
    Frames(60);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStarts) {
    float value = 0.f;
    Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 10.f, 0.5f)
        .SetDelay(0.25f)
        .SetEase(Ease::Linear);
    Frames(6);
    value = 4.f;  // changed during the delay: the tween runs from here
    Frames(9);    // 15 frames: the delay is over, start read at 4
    Frames(15);   // 0.25 s more: halfway
    // Halfway from 4 to 10 is 7; a start read at creation would give 5. One frame moves the value
    // by 6 / 30 = 0.2, so the tolerance forgives a shift of one frame.
    EXPECT_NEAR(value, 7.f, 0.25f);
    Frames(30);
    EXPECT_EQ(value, 10.f);
}

TEST_F(TweenTest, AnchorPositionTweensMoveTheRectAndStopWithIt) {
    GameObject* go = GameObject::Create("Button");
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({30.f, 10.f});
    Tween::AnchorPos(rect, {-50.f, 80.f}, 0.25f);
    Frames(20);
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{-50.f, 80.f}));

    bool called = false;
    // Only y is driven, so x must stay at the -50 left by the tween before.
    Tween y = Tween::AnchorPosY(rect, -15.f, 0.05f).OnComplete([&] { called = true; });
    Frames(5);
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{-50.f, -15.f}));
    EXPECT_TRUE(called);

    called = false;
    Tween back =
        Tween::AnchorPosY(rect, 0.f, 1.f).SetEase(Ease::OutBounce).OnUpdate([&] { called = true; });
    Frames(2);
    // The flag was set by the updates that just ran; clearing it makes any later true mean a call
    // after Destroy.
    called = false;
    // No SetTarget was called here: the AnchorPos tweens are bound to their rect and end with it.
    Object::Destroy(go);
    Frames(5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(back.IsPlaying());
    EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    float a = 0.f, b = 0.f;
    Tween second;
    Tween first = Tween::To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1.f, 0.1f);
    // Attached in a separate statement because the lambda uses the first handle, which must be
    // assigned by then.
    first.OnComplete([&] {
        first.Kill();  // already complete: harmless
        // Starts a tween while the manager is in the middle of advancing them, so its list has to
        // tolerate growing during a callback.
        second = Tween::To<float>([&] { return b; }, [&](const float& v) { b = v; }, 2.f, 0.1f);
    });
    Frames(10);
    EXPECT_EQ(a, 1.f);
    // The first tween ends around frame 6, so at frame 10 the second, also 6 frames long, is still
    // under way.
    EXPECT_TRUE(second.IsPlaying());
    Frames(10);
    EXPECT_EQ(b, 2.f);
}

TEST_F(TweenTest, SequenceOfCallbacksAtFifthOfASecondIntervals) {
    std::vector<double> fired;
    Frames(3);
    const double start = Time::timeAsDouble();
    bool done = false;
    Sequence s = Sequence::Create();
    for (int i = 0; i < 3; ++i) {
        s.AppendCallback([&] { fired.push_back(Time::timeAsDouble() - start); });
        s.AppendInterval(0.2f);
    }
    s.OnComplete([&] { done = true; });
    Frames(60);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[0], 1.0 / 60.0, 1e-6);  // the first frame after it was made
    // Intervals count from the sequence's creation, not from its first callback, so this is 0.2
    // and not 0.2 + 1/60.
    EXPECT_NEAR(fired[1], 0.2, 1e-4);
    EXPECT_NEAR(fired[2], 0.4, 1e-4);
    // The trailing interval counts as well: completion comes at 0.6 s, or 36 frames, not with the
    // last callback.
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(TweenTest, SequenceMadeDuringAFrameFiresItsFirstCallbackThatFrame) {
    struct Maker : Script {
        std::vector<uint64_t> frames;
        void Update() override {
            // Builds the sequence once, inside Update of frame 2. Its first callback still sees
            // frame 2 because tweens are advanced after the scripts' Update.
            if (Time::frameCount() != 2) return;
            Sequence::Create()
                .AppendCallback([this] { frames.push_back(Time::frameCount()); })
                .AppendInterval(0.2f)
                .AppendCallback([this] { frames.push_back(Time::frameCount()); });
        }
    };
    auto* maker = GameObject::Create()->AddComponent<Maker>();
    Frames(20);
    ASSERT_EQ(maker->frames.size(), 2u);
    EXPECT_EQ(maker->frames[0], 2u);
    EXPECT_EQ(maker->frames[1], 14u);  // 12 frames of 1/60 s later
}

TEST_F(TweenTest, SequencePlaysAppendedTweensInTurnAndKillStopsThem) {
    float value = 0.f;
    int calls = 0;
    Sequence s = Sequence::Create();
    s.AppendInterval(0.1f)
        .Append(
            Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 0.2f)
                .SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; });
    // 6 frames use up the 0.1 s interval. The next 6 are half of the 0.2 s tween, and 7 more pass
    // the end at frame 18 by one.
    Frames(6);
    EXPECT_NEAR(value, 0.f, 1e-4f);  // the interval just ended
    Frames(6);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_EQ(calls, 0);
    Frames(7);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(calls, 1);

    Sequence k = Sequence::Create();
    k.AppendInterval(0.5f).AppendCallback([&] { ++calls; });
    Frames(5);
    // Killed after 5 of the 30 frames its interval needs, so the count stays at the 1 from the
    // first sequence.
    k.Kill();
    Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {
// Tweens and a sequence whose callbacks write into a script on an object that was never
// active: the shape of an enemy that animates itself from Bind.
class Blinker : public Script {
public:
    // Starts a running tween, a paused one and a sequence, all of whose callbacks write through
    // this. SetTarget is what ties them to the script's life; without it they would go on calling
    // into a destroyed object.
    void StartTweens() {
        tween = Tween::To<float>([this] { return value; }, [this](const float& v) { value = v; },
                                 1.f, 1.f)
                    .SetTarget(this)
                    .OnComplete([this] { ++completed; });
        paused = Tween::To<float>([this] { return value; }, [this](const float& v) { value = v; },
                                  1.f, 1.f)
                     .SetTarget(this);
        paused.Pause();
        Sequence s = Sequence::Create();
        s.AppendInterval(0.5f).AppendCallback([this] { ++completed; });
        s.SetTarget(this);
        sequence = s;
    }
    float value = 0;
    int completed = 0;
    Tween tween, paused, sequence;
};
}  // namespace

TEST_F(TweenTest, TweensOfADestroyedTargetNeverCallBackEvenWhenCompletedOrPaused) {
    auto make = [] {
        GameObject* off = GameObject::Create("enemy");
        // Deactivated before the script is added, so the script never becomes active and the
        // cleanup can't depend on it having been enabled.
        off->SetActive(false);
        auto* blinker = off->AddComponent<Blinker>();
        blinker->StartTweens();
        return blinker;
    };
    Blinker* first = make();
    Frames(2);
    // The paused tween is counted along with the running one and the sequence.
    ASSERT_EQ(TweenManager::activeCount(), 3);
    const float value = first->value;
    Object::Destroy(first->gameObject());
    // Completing now would run the callbacks on a destroyed script.
    TweenManager::KillAll(true);
    // Read before the next frame runs: Destroy takes effect for tweens at once, but the script's
    // memory has to be still there for these checks.
    EXPECT_EQ(first->completed, 0);
    EXPECT_EQ(first->value, value);
    Frames(1);

    Blinker* second = make();
    // Copied out because the script that holds the handle is gone by the time it is checked.
    Tween paused = second->paused;
    Frames(2);
    Object::Destroy(second->gameObject());
    Frames(1);
    // The paused one goes with the rest: nothing could ever play it again.
    EXPECT_FALSE(paused.IsActive());
    EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(TweenTest, ATargetDestroyedByTheLastUpdateSkipsTheCompletion) {
    GameObject* go = GameObject::Create("label");
    int completed = 0;
    // The label goes away as it reaches its end value.
    Tween::To<float>([] { return 0.f; },
                     [go](const float& v) {
                         // True only on the final update, so the target dies between the last
                         // value and the completion callback, and the target has to be checked
                         // again at that point.
                         if (v >= 1.f) Object::Destroy(go);
                     },
                     1.f, 0.1f)
        .SetTarget(go)
        .OnComplete([&completed] { ++completed; });
    Frames(20);
    EXPECT_EQ(completed, 0);
}
