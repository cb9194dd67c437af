// Layer masks, hierarchy layers, rotation, random picks and the money texts.
#include <list>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "util/GameUtil.h"

using namespace Dustdash::Util;

// Checks the game's small helpers, first those that only turn values into values, then those that
// need a scene. Money texts, layer masks and rotation are tested without an engine; the tests on
// GameUtilScene get a fresh headless one, since they use the engine fixture.
TEST(GameUtil, CurrencyTexts) {
    struct Case {
        float amount;
        const char* shortText;
        const char* longText;
    };
    // Halves round to the even neighbour: 1500 is 1.5K and gives 2K, while 2500 is 2.5K and also
    // gives 2K. The unit is picked before rounding, so 999999 reads 1000K and not 1M. Negative
    // amounts get no unit, and -0.3 must not print as -0.
    const Case cases[] = {
        {999, "999", "999"},
        {1000, "1K", "1000"},
        {1499, "1K", "1499"},
        {1500, "2K", "1500"},
        {2500, "2K", "2500"},
        {1234.5f, "1K", "1234"},
        {99999, "100K", "99999"},
        {100000, "100K", "100000"},
        {123456, "123K", "123.46K"},
        {999999, "1000K", "1000K"},
        {1234567, "1M", "1234.57K"},
        {150000000, "150M", "150M"},
        {0, "0", "0"},
        {2.5f, "2", "2"},
        {3.5f, "4", "4"},
        {-2.5f, "-2", "-2"},
        {-1500000, "-1500000", "-1500000"},
        {-0.3f, "0", "0"},
        {1e33f, "1E11", "1000D"},
        {3e38f, "300E12", "300E12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::ToShortCurrencyString(c.amount), c.shortText) << c.amount;
        EXPECT_EQ(GameUtil::ToCurrencyString(c.amount), c.longText) << c.amount;
    }
}

TEST(GameUtil, LayerMasks) {
    // A mask is 1 shifted left by the layer number, so Enemy, layer 10, gives 1024.
    EXPECT_EQ(GameUtil::ToLayerMask(LayerEnum::Default), 1);
    EXPECT_EQ(GameUtil::ToLayerMask(LayerEnum::DirtyFloor), 256);
    EXPECT_EQ(GameUtil::ToLayerMask(LayerEnum::GoalReward), 512);
    EXPECT_EQ(GameUtil::ToLayerMask(LayerEnum::Enemy), 1024);
    // 256 | 1024 = 1280; adding the same layer again changes nothing, which a plain sum would get
    // wrong.
    EXPECT_EQ(GameUtil::AddLayer(256, LayerEnum::Enemy), 1280);
    EXPECT_EQ(GameUtil::AddLayer(1280, LayerEnum::Enemy), 1280);
    EXPECT_EQ(GameUtil::ToLayerMask(static_cast<LayerEnum>(33)), 2);  // only the low five bits
}

TEST(GameUtil, RotatesCounterClockwise) {
    // Positive degrees turn from +y towards -x, and negative ones clockwise.
    const Engine::Vector2 r = GameUtil::GetRotated({0, 1}, 90);
    EXPECT_NEAR(r.x, -1.f, 1e-6f);
    EXPECT_NEAR(r.y, 0.f, 1e-6f);
    const Engine::Vector2 h = GameUtil::GetRotated({2, 0}, -45);
    EXPECT_NEAR(h.x, 1.4142135f, 1e-6f);
    EXPECT_NEAR(h.y, -1.4142135f, 1e-6f);
}

class GameUtilScene : public Testing::EngineTest {};

TEST_F(GameUtilScene, SetsTheLayerOfEveryDescendant) {
    auto* root = Engine::GameObject::Create("root");
    auto* child = Engine::GameObject::Create("child", root->transform());
    auto* grandchild = Engine::GameObject::Create("grandchild", child->transform());
    auto* sibling = Engine::GameObject::Create("sibling", root->transform());
    auto* outside = Engine::GameObject::Create("outside");
    // The root itself is changed too, and siblings and deeper levels alike; the unrelated object
    // keeps layer 0.
    GameUtil::SetLayerReccursively(root->transform(), 10);
    for (auto* go : {root, child, grandchild, sibling}) EXPECT_EQ(go->layer(), 10) << go->name();
    EXPECT_EQ(outside->layer(), 0);
}

TEST_F(GameUtilScene, RandomPickCoversTheSequence) {
    const std::vector<int> values{3, 5, 7};
    std::set<int> seen;
    // With even odds, the chance that 200 draws miss one of three values is about 3 * (2/3)^200,
    // far too small to make this test flaky.
    for (int i = 0; i < 200; ++i) seen.insert(GameUtil::GetRandom(values));
    EXPECT_EQ(seen, (std::set<int>{3, 5, 7}));
    const int one[] = {42};
    EXPECT_EQ(GameUtil::GetRandom(one), 42);
    const std::list<int> linked{1, 2};  // a sequence without indexing
    std::set<int> fromList;
    for (int i = 0; i < 100; ++i) fromList.insert(GameUtil::GetRandom(linked));
    EXPECT_EQ(fromList, (std::set<int>{1, 2}));
}
