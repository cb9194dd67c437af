// The game model and the vacbot's power.
#include <climits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/model/GameData.h"
#include "game/model/GameModel.h"

using namespace Dustdash;

// Checks the arithmetic of the game's model and who hears of it: money starts from a record, is
// announced to subscribers when it changes, and can be mirrored into a record. Power is changed by
// damage and by additions, and damage stops at zero.
TEST(GameModel, BuiltFromTheRecord) {
    Data::GameData record;
    record.money = 250;
    record.level = 3;
    GameModel model(record);
    EXPECT_EQ(model.levelIndex, 3);
    EXPECT_EQ(model.Money().Value(), 250);
    EXPECT_EQ(model.Vacbot().PowerLevel().Value(), 0);
}

TEST(GameModel, MoneyNotifiesOnlyOnChange) {
    GameModel model(Data::GameData{});
    std::vector<int> seen;
    model.Money().Subscribe([&](const int& v) { seen.push_back(v); });
    model.AddMoney(0);
    model.AddMoney(40);
    model.AddMoney(-15);
    // Subscribing delivers the current 0 at once; adding 0 changes nothing and stays silent, then
    // come 40 and 40 - 15 = 25.
    EXPECT_EQ(seen, (std::vector<int>{0, 40, 25}));
    model.AddMoney(INT_MAX);
    EXPECT_EQ(model.Money().Value(), INT_MAX);  // stops at the limit instead of wrapping
}

TEST(GameModel, MirrorsMoneyIntoTheRecordUntilDisposed) {
    Data::GameData record;
    record.money = 100;
    GameModel model(record);
    model.AddMoney(20);
    Engine::Subscription mirror = model.MirrorMoneyInto(record);
    EXPECT_EQ(record.money, 120);
    model.AddMoney(5);
    EXPECT_EQ(record.money, 125);
    mirror.Dispose();
    model.AddMoney(5);
    EXPECT_EQ(record.money, 125);

    // A record that goes first is never written again; a copy is a record of its own.
    auto shortLived = std::make_unique<Data::GameData>(record);
    // The copy holds 125 while the model, after the disposed mirror, is at 130; mirroring writes
    // the current value straight away.
    model.MirrorMoneyInto(*shortLived);
    EXPECT_EQ(shortLived->money, 130);
    shortLived.reset();
    model.AddMoney(5);
    EXPECT_EQ(record.money, 125);
}

TEST(VacbotModel, PowerChanges) {
    struct Case {
        int start, damage, expected;
    };
    // 4 - 10 ends at 0, not -6.
    for (const Case& c : {Case{4, 10, 0}, Case{25, 10, 15}, Case{0, 10, 0}, Case{10, 0, 10}}) {
        VacbotModel v(c.start);
        v.TakeDamage(c.damage);
        EXPECT_EQ(v.PowerLevel().Value(), c.expected) << c.start << " - " << c.damage;
    }
    VacbotModel v(495);
    v.AddPower(10);
    // The sum passes 500 without being capped.
    EXPECT_EQ(v.PowerLevel().Value(), 505);
}
