// The game's own HUD in the game's scene: texts, the gauge hidden until the transfer, popups
// that credit their payment on arrival, the pool, the camera after a reload, the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/model/GameData.h"
#include "game/model/GameModel.h"
#include "game/flow/GameReport.h"
#include "game/players/VacbotPlayer.h"
#include "game/states/GameSceneFixture.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GameUI.h"
#include "game/ui/PositionUtil.h"
#include "game/ui/RewardDisplay.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/VacbotPowerGauge.h"

using namespace Engine;
using namespace Dustdash;

namespace {

// Boots the real game scene and follows money from a payment to the text on screen. Pay() raises
// the level's reward event, the reward factory answers with a pooled popup, the popup flies to the
// counter, and only its arrival changes the model's money and with it the counter's text. Tests
// therefore call Boot() before the other helpers, then advance frames and watch the model. The
// remaining cases check the labels, the power gauge and the level-complete banner.
class GameHudTest : public Testing::GameSceneTest {
protected:
    GameUI* Hud() const { return Manager() ? Manager()->UI() : nullptr; }
    int Money() const { return Manager()->Model()->Money().Value(); }
    std::string CounterText() const { return Hud()->moneyCounter()->amountLabel()->text(); }
    // Looked up on every call, so after a scene reload it gives the new scene's factory and not a
    // stale pointer.
    UI::RewardFactory* Rewards() const { return runtime->FindObjectOfType<UI::RewardFactory>(); }
    // Every popup the pool has made, in creation order.
    std::vector<UI::RewardDisplay*> Popups() const {
        std::vector<UI::RewardDisplay*> out;
        // Idle popups are listed too, so the size counts popups made, not popups in flight: a
        // reused one leaves it at 1.
        for (const auto& [prefab, list] : Rewards()->preparedObjects())
            for (const auto& popup : list) out.push_back(popup.get());
        return out;
    }
    Vector3 CounterPosition() const { return Hud()->moneyCounter()->transform()->position(); }
    // Projects through whichever camera is main at the time of the call, so it must be called
    // while the camera stands as it did for the popup.
    static Vector3 ScreenPointOf(const Vector3& world) {
        const Vector2 s =
            Util::PositionUtil::WorldPositionToCanvasOverlayWorldPosition(Camera::main(), world);
        return Vector3{s.x, s.y, 0.f};
    }
    void Pay(const Vector3& where, int money) { Level()->onRewardEarned.OnNext({where, money}); }
    // Runs frames until the money changes (at most two seconds); the frames it took.
    int FramesUntilMoneyChanges() {
        // Returns -1 when nothing changes, which callers catch by expecting more than 0. Payments
        // landing in the same frame count as one change.
        const int before = Money();
        for (int frame = 1; frame <= 120; ++frame) {
            Frames(1);
            if (Money() != before) return frame;
        }
        return -1;
    }
};

TEST_F(GameHudTest, ShowsTheLevelCountingFromOneAndTheMoneyInFull) {
    struct Case {
        const char* save;
        const char* level;
        const char* money;
    };
    // The last level a save can hold is shown as the number it is, not wrapped around.
    for (const Case& c :
         {Case{R"({"money":0,"level":0})", "LEVEL 1", "0"},
          Case{R"({"money":1234567,"level":2})", "LEVEL 3", "1234567"},
          Case{R"({"money":2147483647,"level":2147483647})", "LEVEL 2147483648", "2147483647"}}) {
        SCOPED_TRACE(c.save);
        // The order matters: the save must be on disk and the cached record forgotten before
        // Boot() reads it, or a case would see the data of the one before.
        RestartEngine();
        WriteSave(c.save);
        Data::GameData::ForgetInstance();
        ASSERT_TRUE(Boot());
        EXPECT_EQ(Hud()->levelLabel()->text(), c.level);
        EXPECT_EQ(CounterText(), c.money);
    }
}

TEST_F(GameHudTest, TheGaugeIsHiddenUntilShownThenFollowsTheVacbotInWatts) {
    ASSERT_TRUE(Boot());
    UI::VacbotPowerGauge* gauge = Hud()->PowerGauge();
    ASSERT_TRUE(gauge);
    EXPECT_FALSE(gauge->gameObject()->activeSelf());
    EXPECT_FALSE(Hud()->levelCompleteLabel()->gameObject()->activeSelf());
    // The target is set while the gauge is still hidden, so enabling it is enough to place it.
    EXPECT_EQ(gauge->followTransform(), Level()->Vacbot()->transform());

    // A hidden gauge is reported as null, while the two visible texts are reported as shown.
    EXPECT_EQ(GameReport::Build()["hud"],
              nlohmann::ordered_json(
                  {{"levelLabel", "LEVEL 1"}, {"moneyCounter", "0"}, {"powerGauge", nullptr}}));

    // Added while the gauge is inactive: enabling must pick up the current power and not wait for
    // the next change.
    Manager()->Model()->Vacbot().AddPower(120);
    gauge->gameObject()->SetActive(true);  // as the battery transfer does
    EXPECT_EQ(gauge->label()->text(), "120 W");
    EXPECT_EQ(GameReport::Build()["hud"]["powerGauge"], "120 W");
    // Straight under the robot's screen point, by the designers' offset: behind it, where the
    // gauge covers nothing ahead.
    const Vector3 under = ScreenPointOf(Level()->Vacbot()->transform()->position());
    EXPECT_NEAR(gauge->transform()->position().x, under.x, 0.5f);
    // Screen y grows upwards, so a smaller y is lower on the screen.
    EXPECT_LT(gauge->transform()->position().y, under.y);
}

TEST_F(GameHudTest, APopupCreditsItsPaymentOnArrivalAndNotBefore) {
    ASSERT_TRUE(Boot());
    const Vector3 where{1.f, 0.f, 8.f};
    // Taken before the counter is moved below, because the popup must keep the destination it had
    // at the start.
    const Vector3 destination = CounterPosition();
    Pay(where, 50);
    ASSERT_EQ(Popups().size(), 1u);
    UI::RewardDisplay* popup = Popups()[0];
    EXPECT_EQ(popup->amountLabel()->text(), "+50");
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_NEAR(glm::length(popup->transform()->position() - ScreenPointOf(where)), 0.f, 1e-3f);
    EXPECT_EQ(Money(), 0);

    // A later move of the counter does not change where the popup goes.
    Hud()->moneyCounter()->transform()->Translate(Vector3{-300.f, 0.f, 0.f});
    const uint64_t steps = runtime->fixedStepCount();
    Vector3 last = popup->transform()->position();
    for (int frame = 0; frame < 120 && Money() == 0; ++frame) {
        // Saved before each frame, so when the loop ends it holds the place one frame before the
        // arrival.
        last = popup->transform()->position();
        Frames(1);
    }
    EXPECT_EQ(Money(), 50);
    // Still short of the counter a frame before; credited as it arrives, on the 25th step.
    EXPECT_GT(glm::length(last - destination), 1.f);
    EXPECT_NEAR(glm::length(popup->transform()->position() - destination), 0.f, 1e-3f);
    // Allows one step either way because frames and fixed steps do not line up: 25 steps of 0.02 s
    // are half a second, about 30 frames of 1/60 s.
    EXPECT_NEAR(static_cast<double>(runtime->fixedStepCount() - steps), 25.0, 1.0);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Hidden and idle again, the popup is ready for the pool to hand out.
    EXPECT_TRUE(popup->IsIdle());
    EXPECT_EQ(CounterText(), "50");
}

// Two popups of one step would meet on their way to the counter: the second leaves a few
// steps after the first, and each arrival credits its own payment.
TEST_F(GameHudTest, TwoPaymentsInOneStepFlyApartAndBothArrive) {
    ASSERT_TRUE(Boot());
    Pay(Vector3{-1.f, 0.f, 6.f}, 7);
    Pay(Vector3{1.f, 0.f, 6.f}, 11);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NE(popups[0]->transform()->position(), popups[1]->transform()->position());
    const int first = FramesUntilMoneyChanges();
    EXPECT_GT(first, 0);
    // Exactly 7, not 18: the first arrival credits its own payment and leaves the other in flight.
    EXPECT_EQ(Money(), 7);
    const int second = FramesUntilMoneyChanges();
    EXPECT_GT(second, 0);
    // The delay is counted in steps but measured here in frames, which are shorter (1/60 s against
    // 0.02 s), so the bound is doubled to leave room.
    EXPECT_LE(second, 2 * UI::RewardFactory::kMaxDelaySteps);
    EXPECT_EQ(Money(), 18);
    EXPECT_TRUE(popups[0]->IsIdle() && popups[1]->IsIdle());
}

TEST_F(GameHudTest, AReusedPopupStartsAtItsNewPlace) {
    ASSERT_TRUE(Boot());
    Pay(Vector3{-1.f, 0.f, 6.f}, 5);
    // The first popup has to land before the next payment; while still in flight it could not be
    // reused.
    ASSERT_GT(FramesUntilMoneyChanges(), 0);
    const Vector3 next{2.f, 0.f, 12.f};
    Pay(next, 6);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->amountLabel()->text(), "+6");
    // The popup last stood at the counter, so this shows that reuse moves it to the new start at
    // once.
    EXPECT_NEAR(glm::length(Popups()[0]->transform()->position() - ScreenPointOf(next)), 0.f,
                1e-3f);
    ASSERT_GT(FramesUntilMoneyChanges(), 0);
    EXPECT_EQ(Money(), 11);
}

TEST_F(GameHudTest, AfterAReloadTheFirstPopupLooksTheCameraUpAgain) {
    ASSERT_TRUE(Boot());
    // A payment before the reload makes the HUD use the old camera, so that a kept reference to it
    // would show up afterwards.
    Pay(Vector3{0.f, 0.f, 6.f}, 1);
    Camera* before = Camera::main();
    runtime->RequestSceneLoad(0);
    // The requested load is carried out during this frame. The old camera's pointer is from here
    // on only compared, never followed.
    Frames(1);
    ASSERT_NE(Camera::main(), before);
    const Vector3 where{1.f, 0.f, 7.f};
    Pay(where, 3);
    ASSERT_EQ(Popups().size(), 1u);
    // Tells a projected start from the fallback to the counter's place.
    EXPECT_TRUE(Popups()[0]->hasScreenPosition());
    EXPECT_NEAR(glm::length(Popups()[0]->transform()->position() - ScreenPointOf(where)), 0.f,
                1e-3f);
}

TEST_F(GameHudTest, WithoutACameraOnTheDefaultLayerPopupsStartAtTheCounterAndStillPay) {
    ASSERT_TRUE(Boot());
    // Clearing bit 0 takes the default layer out of every camera's mask, so no camera is left to
    // project the popups with.
    for (Camera* camera : runtime->FindObjectsOfType<Camera>()) camera->SetCullingMask(~1);
    int warnings = 0;
    // The sink is in place only around the two payments, so other warnings are not counted. It
    // refers to a local variable and must be taken out before the test ends.
    const Log::Sink previous = Log::SetSink(
        [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    const Vector3 counter = CounterPosition();
    Pay(Vector3{0.f, 0.f, 6.f}, 4);
    Pay(Vector3{0.f, 0.f, 9.f}, 6);
    Log::SetSink(previous);
    for (UI::RewardDisplay* popup : Popups())
        EXPECT_NEAR(glm::length(popup->transform()->position() - counter), 0.f, 1e-3f);
    EXPECT_GT(FramesUntilMoneyChanges(), 0);
    // The first change already brings 4 + 6 = 10: these two popups arrive in the same frame,
    // unlike the pair that is kept apart above.
    EXPECT_EQ(Money(), 10);
    // Two popups without a camera, but a single warning: it is not repeated for each payment.
    EXPECT_EQ(warnings, 1);
}

TEST_F(GameHudTest, TheBannerOvershootsAndSettlesAtFullSizeOnThe18thStep) {
    ASSERT_TRUE(Boot());
    // Makes a frame as long as a fixed step, so that each frame below runs exactly one step and
    // scales[i] is the size after step i + 1.
    runtime->SetFixedFrameTime(0.02);
    Frames(1);
    Transform* banner = Hud()->levelCompleteLabel();
    RoutineHandle pop = Manager()->StartRoutine(Hud()->LevelCompleteAnimation());
    EXPECT_TRUE(banner->gameObject()->activeSelf());
    // No frame has run since the start: the routine's first part runs at once and shows the banner
    // at size zero, so it never flashes at full size.
    EXPECT_EQ(banner->localScale().x, 0.f);
    std::vector<float> scales;
    // The cap of 40 ends the loop if the routine never finishes; the size check below then fails.
    while (pop.IsRunning() && scales.size() < 40) {
        const uint64_t steps = runtime->fixedStepCount();
        Frames(1);
        ASSERT_EQ(runtime->fixedStepCount(), steps + 1);
        scales.push_back(banner->localScale().x);
    }
    ASSERT_EQ(scales.size(), 18u);
    EXPECT_EQ(scales.back(), 1.f);
    // Index 16 is the 17th step: still off full size there, so the pop really ends on the 18th,
    // after 0.36 s.
    EXPECT_NE(scales[16], 1.f);
    // The last entry is left out, so the overshoot must come before the banner settles.
    EXPECT_GT(*std::max_element(scales.begin(), scales.end() - 1), 1.f);
}

}  // namespace
