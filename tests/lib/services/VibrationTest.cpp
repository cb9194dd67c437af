// The haptics facade: one library call per kind, and timed series through a sequence.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/sdk/Haptics.h"
#include "lib/services/Vibration.h"
#include "support/EngineFixture.h"

using Bexlo::Vibration;
using Engine::Sdk::Haptics;
using Engine::Sdk::HapticType;

namespace {

// Calls the Vibration facade and reads back the history that the haptics library keeps. Single
// calls are in the history as soon as they return, so those tests need no frames. A series is
// played by a sequence as frames pass, so its tests run frames before they look. The history is
// shared by all calls and has to be cleared between cases that count entries.
class VibrationTest : public Testing::EngineTest {};

TEST_F(VibrationTest, EachKindIsOneOneShotWithTheFixedOptions) {
    // Each row ties together the named function, the facade's kind and the library's type. A new
    // kind needs a row here to be covered.
    const struct {
        void (*single)();
        Vibration::Type type;
        HapticType expected;
    } cases[] = {
        {&Vibration::Selection, Vibration::Type::Selection, HapticType::Selection},
        {&Vibration::Success, Vibration::Type::Success, HapticType::Success},
        {&Vibration::Warning, Vibration::Type::Warning, HapticType::Warning},
        {&Vibration::Failure, Vibration::Type::Failure, HapticType::Failure},
        {&Vibration::LightImpact, Vibration::Type::LightImpact, HapticType::LightImpact},
        {&Vibration::MediumImpact, Vibration::Type::MediumImpact, HapticType::MediumImpact},
        {&Vibration::HeavyImpact, Vibration::Type::HeavyImpact, HapticType::HeavyImpact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Haptics::Name(c.expected));
        // The two enums must agree in their numbers as well as their names, so reordering one of
        // them alone fails here.
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(c.expected));
        Haptics::ClearHistory();
        c.single();
        Vibration::Vibrate(c.type);
        // One entry comes from the named function and one from Vibrate, so neither may play twice
        // or stay silent.
        ASSERT_EQ(Haptics::history().size(), 2u);
        for (const auto& p : Haptics::history()) {
            EXPECT_EQ(p.type, c.expected);
            EXPECT_FALSE(p.defaultToRegularVibrate);
            EXPECT_FALSE(p.allowControllerRumble);
            EXPECT_FALSE(p.hadRoutineHost);
            EXPECT_EQ(p.controllerId, -1);
        }
    }
}

TEST_F(VibrationTest, ValuesOutsideTheKindsPlayAndReportNothing) {
    Engine::LogCapture log;
    Vibration::Vibrate(static_cast<Vibration::Type>(7));
    Vibration::Vibrate(static_cast<Vibration::Type>(-1));
    // This call goes to the library directly, which shows that it ignores unknown values itself,
    // without help from the facade.
    Haptics::Trigger(static_cast<HapticType>(42));
    EXPECT_TRUE(Haptics::history().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(VibrationTest, ASeriesPlaysAtOnceThenEveryInterval) {
    Vibration::Vibrate(Vibration::Type::HeavyImpact, 3, 0.2f);
    Frames(60);
    const auto& h = Haptics::history();
    ASSERT_EQ(h.size(), 3u);
    // A play can only happen on a frame, so it may be up to one frame away from its exact time;
    // the small extra allows for rounding.
    const double frame = kFrame + 1e-6;
    EXPECT_NEAR(h[0].time, kFrame, frame);  // the first frame after the call
    EXPECT_NEAR(h[1].time - h[0].time, 0.2, frame);
    // Measured from the first play and not from the second, so delays that add up from one
    // interval to the next would show.
    EXPECT_NEAR(h[2].time - h[0].time, 0.4, frame);
    for (const auto& p : h) EXPECT_EQ(p.type, HapticType::HeavyImpact);
}

TEST_F(VibrationTest, EmptySeriesAndNegativeCountsPlayNothing) {
    Engine::LogCapture log;
    Vibration::Vibrate(Vibration::Type::Success, 0, 0.1f);
    Vibration::Vibrate(std::vector<Vibration::Type>{}, 0.1f);
    // Checked before the negative count is tried: a count of zero and an empty list are valid and
    // quiet, so the one error expected below belongs to -2.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    Vibration::Vibrate(Vibration::Type::Success, -2, 0.1f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    // A series plays only as frames pass, so without these the history would be empty in any case.
    Frames(30);
    EXPECT_TRUE(Haptics::history().empty());
}

TEST_F(VibrationTest, AnArrayPlaysInOrder) {
    const std::vector<Vibration::Type> vibs{Vibration::Type::Selection, Vibration::Type::Failure,
                                            Vibration::Type::LightImpact};
    // The interval lies between neighbours: the three kinds are due at 0, 0.1 and 0.2 seconds
    // after the first play.
    Vibration::Vibrate(vibs, 0.1f);
    Frames(30);
    std::vector<HapticType> played;
    for (const auto& p : Haptics::history()) played.push_back(p.type);
    EXPECT_EQ(played, (std::vector<HapticType>{HapticType::Selection, HapticType::Failure,
                                               HapticType::LightImpact}));
}

}  // namespace
