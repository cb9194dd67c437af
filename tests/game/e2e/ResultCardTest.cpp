// The start screen's card, in the game's own scene with the autoplay bot's finger: none on a
// fresh start; after a completed level the next start screen names the level cleared and the
// money it earned; after a game over it says "TRY AGAIN" and what the attempt lost; and the
// card goes with the first touch.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "game/flow/CollectorGameState.h"
#include "game/flow/GameReport.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/model/GameData.h"
#include "game/model/GameModel.h"
#include "game/states/GameSceneFixture.h"
#include "tools/autoplay/AutoplayBot.h"

using namespace Dustdash;
using Bot = Tools::AutoplayBot;

namespace {

class ResultCardTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Engine::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        Bot::Stop();
        GameSceneTest::TearDown();
    }
    static nlohmann::ordered_json Hud() { return GameReport::Build()["hud"]; }
    // Plays until a new scene (after a reload) waits for its first touch; false if none does.
    bool PlayUntilTheNextStartScreen(int seconds) {
        const Engine::Ref<GameManager> first = Manager();
        for (int i = 0; i < 60 * seconds; ++i) {
            Frames(1);
            if (!first && GameStateIs<State::WaitForInputGameState>()) return true;
        }
        return false;
    }
    // Until the bot's touch starts the run.
    void PlayUntilTheRun() {
        for (int i = 0; i < 120 && !GameStateIs<State::CollectorGameState>(); ++i) Frames(1);
    }
};

TEST_F(ResultCardTest, AFreshStartShowsNoCard) {
    ASSERT_NE(Boot(), nullptr);
    Frames(30);
    ASSERT_TRUE(GameStateIs<State::WaitForInputGameState>());
    const auto hud = Hud();
    EXPECT_EQ(hud["levelLabel"], "LEVEL 1");
    EXPECT_FALSE(hud.contains("card")) << hud.dump();
}

TEST_F(ResultCardTest, ACompletedLevelsCardNamesItAndItsMoneyUntilTheFirstTouch) {
    Testing::PinLevel("Levels/Level1");
    ASSERT_NE(Boot(), nullptr);
    Bot::Start(Bot::Style::Good);
    ASSERT_TRUE(PlayUntilTheNextStartScreen(60));
    const auto hud = Hud();
    ASSERT_TRUE(hud.contains("card")) << hud.dump();
    const int earned = Data::GameData::Instance().money;
    EXPECT_GT(earned, 0);
    const std::vector<std::string> expected = {"LEVEL 1 CLEARED", "EARNED",
                                               "+" + std::to_string(earned)};
    EXPECT_EQ(hud["card"].get<std::vector<std::string>>(), expected);
    EXPECT_EQ(hud["levelLabel"], "LEVEL 2");
    // The money stays: the counter shows what the record holds.
    EXPECT_EQ(hud["moneyCounter"], std::to_string(earned));
    PlayUntilTheRun();
    ASSERT_TRUE(GameStateIs<State::CollectorGameState>());
    EXPECT_FALSE(Hud().contains("card"));
}

TEST_F(ResultCardTest, AGameOversCardSaysTryAgainAndWhatWasLost) {
    Testing::PinLevel("Levels/Level3");
    ASSERT_NE(Boot(), nullptr);
    Bot::Start(Bot::Style::Careless);
    // What the attempt has earned when it fails goes with it.
    int earnedBeforeTheEnd = 0;
    const Engine::Ref<GameManager> first = Manager();
    for (int i = 0; i < 60 * 90 && first; ++i) {
        earnedBeforeTheEnd = first->Model()->MoneyEarned();
        Frames(1);
    }
    ASSERT_EQ(first.get(), nullptr) << "the careless run did not end";
    for (int i = 0; i < 10 && !GameStateIs<State::WaitForInputGameState>(); ++i) Frames(1);
    ASSERT_TRUE(GameStateIs<State::WaitForInputGameState>());
    const auto hud = Hud();
    ASSERT_TRUE(hud.contains("card")) << hud.dump();
    const auto card = hud["card"].get<std::vector<std::string>>();
    ASSERT_EQ(card.size(), 3u);
    EXPECT_EQ(card[0], "TRY AGAIN");
    EXPECT_EQ(card[1], "LEVEL 1 STARTS AGAIN");  // the pinned level is the list's first
    EXPECT_EQ(card[2], earnedBeforeTheEnd > 0 ? "-" + std::to_string(earnedBeforeTheEnd) + " LOST"
                                              : std::string("NOTHING LOST"));
    EXPECT_EQ(Data::GameData::Instance().level, 0);
    EXPECT_EQ(hud["moneyCounter"], "0");
    PlayUntilTheRun();
    EXPECT_FALSE(Hud().contains("card"));
}

}  // namespace
