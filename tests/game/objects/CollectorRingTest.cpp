// The collector's ring: where batteries sit, what collecting twice or through a carried battery
// does, the gates' additions and removals, the pool's re-use, and the flights into the vacbot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BatteryFixture.h"
#include "engine/core/Time.h"

using namespace Dustdash;
using Engine::Vector3;

namespace {

class RingTest : public Testing::BatteryTest {
protected:
    CollectorPlayer* Runner() {
        CollectorPlayer* r = MakeRunner();
        r->Init(*level);
        return r;
    }
    static void ExpectAt(const Battery* b, const Vector3& local) {
        const Vector3 at = Local(b);
        EXPECT_NEAR(at.x, local.x, 1e-5f);
        EXPECT_EQ(at.y, local.y);
        EXPECT_NEAR(at.z, local.z, 1e-5f);
    }
};

TEST_F(RingTest, BatteriesSitEvenlyOnTheRingStartingStraightAhead) {
    CollectorPlayer* r = Runner();
    r->AddBatteries(1);
    ASSERT_EQ(r->batteryCount(), 1);
    ExpectAt(r->batteries()[0], {0.f, 0.f, 0.8f});
    EXPECT_EQ(r->batteries()[0]->transform()->parent(), r->batteryParent());

    r->AddBatteries(3);  // the whole ring is spaced anew
    ASSERT_EQ(r->batteryCount(), 4);
    ExpectAt(r->batteries()[0], {0.f, 0.f, 0.8f});
    ExpectAt(r->batteries()[1], {-0.8f, 0.f, 0.f});
    ExpectAt(r->batteries()[2], {0.f, 0.f, -0.8f});
    ExpectAt(r->batteries()[3], {0.8f, 0.f, 0.f});
    for (const auto& b : r->batteries()) EXPECT_TRUE(b->isPickedUp());
}

TEST_F(RingTest, StartBatteriesFormTheRingAtInit) {
    CollectorPlayer* r = MakeRunner();
    Battery* a = Loose({3.f, 0.f, 3.f});
    Battery* b = Loose({-3.f, 0.f, 3.f});
    r->SetStartBatteries({a, b});
    r->Init(*level);
    ASSERT_EQ(r->batteryCount(), 2);
    EXPECT_EQ(r->batteries()[0].get(), a);
    ExpectAt(a, {0.f, 0.f, 0.8f});
    ExpectAt(b, {0.f, 0.f, -0.8f});
}

TEST_F(RingTest, TouchingACarriedBatteryAgainChangesNothing) {
    CollectorPlayer* r = Runner();
    Battery* b = Loose({0.f, 0.f, 4.f});
    r->OnTriggerEnter(*b->collider());
    r->OnTriggerEnter(*b->collider());
    EXPECT_EQ(r->batteryCount(), 1);
    EXPECT_EQ(r->forwardedBatteryCount(), 1u);
    EXPECT_TRUE(b->isPickedUp());
    EXPECT_FALSE(b->collider()->isTrigger());
}

TEST_F(RingTest, TheRingCollectsWhatItsBatteriesTouch) {
    CollectorPlayer* r = Runner();
    r->AddBatteries(1);  // straight ahead, 0.8 out
    Frames(2);
    // Beyond the runner's own capsule, but inside the carried battery's reach.
    Battery* loose = Loose({0.f, 0.f, 1.35f});
    Battery* far = Loose({0.f, 0.f, 4.f});
    Frames(3);
    ASSERT_EQ(r->batteryCount(), 2);
    EXPECT_EQ(r->batteries()[1].get(), loose);
    EXPECT_FALSE(far->isPickedUp());

    // And what the newly carried one touches in turn.
    r->batteries()[1]->OnTriggerEnter(*far->collider());
    EXPECT_EQ(r->batteryCount(), 3);
    EXPECT_EQ(r->batteries()[2].get(), far);
}

struct RemoveCase {
    int carried;
    int amount;
    int left;
};

class RemoveTest : public RingTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, OneBatteryAlwaysStays) {
    const RemoveCase c = GetParam();
    CollectorPlayer* r = Runner();
    r->AddBatteries(c.carried);
    const std::vector<Engine::Ref<Battery>> before = r->batteries();
    r->RemoveBatteries(c.amount);
    ASSERT_EQ(r->batteryCount(), c.left);
    for (int i = 0; i < c.carried; ++i) {
        const bool kept = i < c.left;  // the last picked up go first
        EXPECT_EQ(before[i]->gameObject()->activeSelf(), kept) << i;
        EXPECT_EQ(before[i]->IsIdle(), !kept) << i;
    }
    if (c.left > 0) ExpectAt(r->batteries()[0], {0.f, 0.f, 0.8f});
    EXPECT_EQ(r->forwardedBatteryCount(), static_cast<size_t>(c.carried));
}

INSTANTIATE_TEST_SUITE_P(Table, RemoveTest,
                         ::testing::Values(RemoveCase{3, 5, 1}, RemoveCase{3, 1, 2},
                                           RemoveCase{1, 5, 1}, RemoveCase{0, 5, 0},
                                           RemoveCase{4, 0, 4}, RemoveCase{4, -2, 4}));

TEST_F(RingTest, ARemovedBatteryComesBackWithItsOldForwarding) {
    CollectorPlayer* r = Runner();
    r->AddBatteries(3);
    const Engine::Ref<Battery> second = r->batteries()[1];
    r->RemoveBatteries(2);  // the third, then the second go back to the pool
    r->AddBatteries(1);     // the earliest made of the idle ones: the second
    ASSERT_EQ(r->batteryCount(), 2);
    EXPECT_EQ(r->batteries()[1].get(), second.get());
    EXPECT_TRUE(second->isPickedUp());
    EXPECT_EQ(r->forwardedBatteryCount(), 3u);  // no new subscription
    EXPECT_EQ(pool->preparedObjects().at(batteryTemplate.shared()).size(), 3u);

    Battery* loose = Loose({0.f, 0.f, 9.f});
    second->OnTriggerEnter(*loose->collider());  // the old subscription still forwards
    EXPECT_EQ(r->batteryCount(), 3);
    EXPECT_EQ(r->batteries()[2].get(), loose);
}

TEST_F(RingTest, BatteriesPlacedByTheDesignersAreNotHandedOutAgain) {
    CollectorPlayer* r = Runner();
    r->AddBatteries(1);
    Battery* placed = Loose({0.f, 0.f, 9.f});
    r->OnTriggerEnter(*placed->collider());
    r->RemoveBatteries(1);
    ASSERT_TRUE(placed->IsIdle());
    r->AddBatteries(1);
    EXPECT_NE(r->batteries()[1].get(), placed);
    EXPECT_FALSE(placed->gameObject()->activeSelf());
}

TEST_F(RingTest, AddingWithoutAPoolOnlyRespacesTheRing) {
    Dustdash::Util::Pattern::ServiceLocator::Reset();
    CollectorPlayer* r = Runner();
    Battery* b = Loose({0.f, 0.f, 4.f});
    r->OnTriggerEnter(*b->collider());
    r->AddBatteries(3);
    EXPECT_EQ(r->batteryCount(), 1);
    ExpectAt(b, {0.f, 0.f, 0.8f});
}

TEST_F(RingTest, FlightsLeaveAFifthOfASecondApartAndEachLandingIsReported) {
    CollectorPlayer* r = Runner();
    r->AddBatteries(5);
    VacbotPlayer* vacbot = MakePlayer<VacbotPlayer>("Vacbot", {0.f, 0.f, 6.f});
    Frames(1);

    struct Landing {
        Battery* battery;
        double time;
    };
    std::vector<Landing> landings;
    std::vector<double> departures(5, -1.0);
    const double t0 = Engine::Time::timeAsDouble();
    Engine::RoutineHandle transfer =
        level->StartRoutine(r->TransferAllBatteries(vacbot, [&](Battery& b) {
            landings.push_back({&b, Engine::Time::timeAsDouble()});
        }));
    for (int frame = 0; frame < 200 && transfer.IsRunning(); ++frame) {
        for (int i = 0; i < 5; ++i)
            if (departures[i] < 0 && !r->batteries()[i]->collider()->enabled())
                departures[i] = Engine::Time::timeAsDouble() - t0;
        Frames(1);
    }
    EXPECT_FALSE(transfer.IsRunning());
    // A frame is 0.02 s here, so a departure is seen within one frame of its time.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(departures[i], 0.2 * i, 0.021) << i;
    ASSERT_EQ(landings.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(landings[i].battery, r->batteries()[i].get()) << i;
        EXPECT_NEAR(landings[i].time - t0, 0.2 * i + 1.0, 0.045) << i;
        EXPECT_FALSE(landings[i].battery->gameObject()->activeSelf());
    }
    EXPECT_EQ(r->batteryCount(), 5);  // the list is left as it was
}

// However many are carried, the ring never draws more than stand side by side on it (its
// batteries would fuse into one striped tyre): a full ring draws that many, evenly spaced from
// straight ahead, and carries the rest unseen where the ring's rules put them. A battery that
// hops into the vacbot is drawn, from where it was drawn.
TEST_F(RingTest, AFullRingDrawsOnlyWhatStandsSideBySideEvenlySpaced) {
    CollectorPlayer* r = Runner();
    const int cap = CollectorPlayer::kRingCapacity;
    auto drawnAngles = [r] {
        std::vector<float> angles;
        for (const auto& b : r->batteries())
            if (b->drawn()) {
                const Vector3 at = r->batteryParent()->InverseTransformPoint(b->drawnPosition());
                EXPECT_NEAR(glm::length(Engine::Vector2(at.x, at.z)), CollectorPlayer::kRingRadius,
                            1e-4f);
                const float a = std::atan2(-at.x, at.z);  // 0 straight ahead, then towards -x
                angles.push_back(a < -1e-4f ? a + 2.f * 3.14159265f : std::max(a, 0.f));
            }
        std::sort(angles.begin(), angles.end());
        return angles;
    };
    for (int n : {5, cap, cap + 1, 23, 40, 87}) {
        SCOPED_TRACE(n);
        r->AddBatteries(n - r->batteryCount());
        ASSERT_EQ(r->batteryCount(), n);
        std::vector<float> angles = drawnAngles();
        ASSERT_EQ(static_cast<int>(angles.size()), std::min(n, cap));
        EXPECT_TRUE(r->batteries()[0]->drawn());
        EXPECT_NEAR(angles.front(), 0.f, 1e-4f);
        // Neighbours stand no closer than a body's width (0.36 across).
        angles.push_back(angles.front() + 2.f * 3.14159265f);
        for (size_t i = 1; i < angles.size(); ++i)
            EXPECT_GT(
                2.f * CollectorPlayer::kRingRadius * std::sin(0.5f * (angles[i] - angles[i - 1])),
                0.36f)
                << i;
        // The carried batteries themselves stand where the rules put them.
        ExpectAt(r->batteries()[0], {0.f, 0.f, 0.8f});
        if (n % 4 == 0) ExpectAt(r->batteries()[static_cast<size_t>(n / 4)], {-0.8f, 0.f, 0.f});
    }
    r->RemoveBatteries(80);  // down to 7: all drawn, each in its own place
    ASSERT_EQ(r->batteryCount(), 7);
    for (const auto& b : r->batteries()) {
        EXPECT_TRUE(b->drawn());
        EXPECT_NEAR(glm::length(b->drawnPosition() - b->transform()->position()), 0.f, 1e-5f);
    }

    r->AddBatteries(33);
    VacbotPlayer* vacbot = MakePlayer<VacbotPlayer>("Vacbot", {0.f, 0.f, 6.f});
    Frames(1);
    Battery* unseen = nullptr;
    for (const auto& b : r->batteries())
        if (!b->drawn()) unseen = b.get();
    ASSERT_TRUE(unseen);
    level->StartRoutine(unseen->TransferAnimation(vacbot->transform()));
    EXPECT_TRUE(unseen->drawn());
}

TEST_F(RingTest, TransferringNoBatteriesEndsAtOnce) {
    CollectorPlayer* r = Runner();
    int landings = 0;
    Engine::RoutineHandle transfer =
        level->StartRoutine(r->TransferAllBatteries(nullptr, [&](Battery&) { ++landings; }));
    EXPECT_FALSE(transfer.IsRunning());
    EXPECT_EQ(landings, 0);
}

}  // namespace
