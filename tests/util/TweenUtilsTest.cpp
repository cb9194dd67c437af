// Tween helpers: killing only what plays, always clearing the variable; the emission tween's
// start value.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"
#include "util/TweenUtils.h"

using namespace Engine;

namespace {

// Checks how the tween helpers treat a variable that holds a tween or sequence. Such variables are
// handles: copies refer to the same running tween, so the tests keep a second copy to see what
// became of it after the helper cleared the first. Time moves only through Frames, at 60 a second,
// and waits are chosen well past the tween's length so that a survivor would show.
class TweenUtilsTest : public Testing::EngineTest {};

TEST_F(TweenUtilsTest, KillStopsAPlayingTweenWhereItIsAndClearsTheVariable) {
    float value = 0.f;
    bool completed = false;
    Tween tween =
        Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f)
            .SetEase(Ease::Linear)
            .OnComplete([&] { completed = true; });
    // The copy tells a killed tween from a merely emptied variable.
    Tween other = tween;
    Frames(6);
    const float reached = value;
    TweenUtils::Kill(tween);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(other.IsActive());
    // Two seconds would be ample for this one-second tween to finish and call back.
    Frames(120);
    EXPECT_FLOAT_EQ(value, reached);
    EXPECT_FALSE(completed);
}

TEST_F(TweenUtilsTest, KillOnAPausedTweenOnlyClearsTheVariable) {
    float value = 0.f;
    Tween tween =
        Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f);
    Frames(3);
    tween.Pause();
    Tween kept = tween;
    // Kill acts only on a tween that is playing, so the paused one lives on in the copy and can
    // still be resumed to its end.
    TweenUtils::Kill(tween);
    EXPECT_FALSE(tween.IsActive());
    ASSERT_TRUE(kept.IsActive());
    EXPECT_FALSE(kept.IsPlaying());
    const float paused = value;
    Frames(10);
    EXPECT_FLOAT_EQ(value, paused);
    kept.Play();
    Frames(120);
    EXPECT_FLOAT_EQ(value, 1.f);
}

TEST_F(TweenUtilsTest, KillAndKillAndNewOnEmptyVariables) {
    Tween tween;
    Sequence sequence;
    TweenUtils::Kill(tween);
    TweenUtils::Kill(sequence);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());

    // The new sequence is both stored in the variable and returned.
    const Sequence made = TweenUtils::KillAndNew(sequence);
    EXPECT_TRUE(sequence.IsActive());
    EXPECT_TRUE(made == sequence);
}

TEST_F(TweenUtilsTest, KillAndNewReplacesAPlayingSequenceWithoutCompletingIt) {
    int calls = 0;
    Sequence first = Sequence::Create();
    first.AppendInterval(1.f).AppendCallback([&] { ++calls; });
    Sequence held = first;
    Frames(2);
    // The variable is overwritten, so only the copy in first can show that the old sequence died.
    // Its callback was due at one second and must not run.
    const Sequence fresh = TweenUtils::KillAndNew(held);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(fresh == first);
    Frames(120);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenUtilsTest, EmissionStartsFromTheColourAtTheCall) {
    auto material = std::make_shared<Material>("Lit");
    TweenUtils::SetEmmisionColor(*material, Color{1.f, 0.f, 0.f, 1.f});
    Tween tween = TweenUtils::DOEmmison(material, Color{0.f, 0.f, 1.f, 1.f}, 1.f);
    tween.SetEase(Ease::Linear);
    // Changed before the tween's first update: the tween still runs from red.
    TweenUtils::SetEmmisionColor(*material, Color{0.f, 1.f, 0.f, 1.f});
    // Expected values come from Elapsed, not a fixed 0.5, so the check does not depend on which
    // frame the tween starts counting. Green at 0 proves the later change was not taken as the
    // start.
    Frames(30);
    const Color half = TweenUtils::GetEmmisionColor(*material);
    EXPECT_NEAR(half.r, 1.f - tween.Elapsed(), 1e-4f);
    EXPECT_NEAR(half.g, 0.f, 1e-6f);
    EXPECT_NEAR(half.b, tween.Elapsed(), 1e-4f);

    // Killed, the tween leaves the colour where it was.
    TweenUtils::Kill(tween);
    Frames(60);
    EXPECT_EQ(TweenUtils::GetEmmisionColor(*material), half);
}

TEST_F(TweenUtilsTest, EmissionTweenOutlivingItsMaterialIsHarmless) {
    auto material = std::make_shared<Material>("Lit");
    Tween tween = TweenUtils::DOEmmison(material, Color{1.f}, 0.5f);
    // The test lets go of its material while the tween still runs. One second of frames follows
    // for a half-second tween, and either way of ending is accepted.
    material.reset();
    Frames(60);
    EXPECT_TRUE(tween.IsComplete() || !tween.IsActive());
}

}  // namespace
