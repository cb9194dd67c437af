// The object pool: creation order, reuse of idle copies, one list per template, the default
// parent, and copies destroyed behind the pool's back.
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "util/GameObjectFactory.h"

namespace PoolTestTypes {

// Idle while its object is inactive, like the game's pooled objects.
class Token : public Dustdash::Util::Pattern::FactoryObject {
public:
    bool IsIdle() const override { return _idle; }

protected:
    void SetIsIdle(bool idle) override { _idle = idle; }
    void OnEnable() override { SetIsIdle(false); }
    void OnDisable() override { SetIsIdle(true); }

private:
    bool _idle = false;
};
DD_COMPONENT(Token) {}

class TokenFactory : public Dustdash::Util::Pattern::GameObjectFactory<Token> {};
DD_COMPONENT(TokenFactory) {
    TokenFactory::DescribeFields(f);
}

}  // namespace PoolTestTypes

namespace {

using Engine::GameObject;
using Engine::PrefabRef;
using PoolTestTypes::Token;
using PoolTestTypes::TokenFactory;

class GameObjectFactoryTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        red = Template("Red", R"("active": true)");
        blue = Template("Blue", R"("active": true)");
        pool = GameObject::Create("Pool")->AddComponent<TokenFactory>();
    }
    static PrefabRef<Token> Template(const char* name, const char* extra) {
        const std::string text = std::string(R"({"name": ")") + name + R"(", )" + extra +
                                 R"(, "transform": {"position": [1, 2, 3]},
                                    "components": [{"type": "Token"}]})";
        Engine::DecodeContext context;
        context.file = name;
        auto prefab = Engine::Prefab::FromJson(text, std::string("Prefabs/") + name, context);
        EXPECT_NE(prefab, nullptr) << (context.messages.empty() ? "" : context.messages[0]);
        return PrefabRef<Token>(prefab, std::string("Prefabs/") + name);
    }
    size_t Listed(const PrefabRef<Token>& t) const {
        auto it = pool->preparedObjects().find(t.shared());
        return it == pool->preparedObjects().end() ? 0 : it->second.size();
    }
    static void Release(Token* t) { t->gameObject()->SetActive(false); }

    PrefabRef<Token> red, blue;
    TokenFactory* pool = nullptr;
};

TEST_F(GameObjectFactoryTest, HandsOutTheEarliestIdleCopyAndGrowsOnlyWhenAllAreBusy) {
    Token* first = pool->GetIdleObject(red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Listed(red), 1u);
    EXPECT_FALSE(first->IsIdle());  // the template is active, so its copy starts busy

    Token* second = pool->GetIdleObject(red);  // the first is busy
    Token* third = pool->GetIdleObject(red);
    ASSERT_TRUE(second && third);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(Listed(red), 3u);

    Release(third);
    Release(second);
    // Earliest made wins, not the one released first; the pool neither activates it nor
    // clears its flag, so asking again without using it gives it again.
    EXPECT_EQ(pool->GetIdleObject(red), second);
    EXPECT_EQ(pool->GetIdleObject(red), second);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_TRUE(second->IsIdle());
    EXPECT_EQ(Listed(red), 3u);

    const auto& list = pool->preparedObjects().at(red.shared());
    EXPECT_EQ(list[0].get(), first);
    EXPECT_EQ(list[1].get(), second);
    EXPECT_EQ(list[2].get(), third);
}

TEST_F(GameObjectFactoryTest, EveryTemplateKeepsItsOwnList) {
    Token* r = pool->GetIdleObject(red);
    Release(r);
    Token* b = pool->GetIdleObject(blue);  // an idle red copy is no blue copy
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, r);
    EXPECT_EQ(b->gameObject()->name(), "Blue");
    EXPECT_EQ(Listed(red), 1u);
    EXPECT_EQ(Listed(blue), 1u);
    EXPECT_EQ(pool->GetIdleObject(red), r);
}

TEST_F(GameObjectFactoryTest, CopiesTakeTheTemplatesLocalPoseAndActiveStateUnderTheParent) {
    Engine::Transform* shelf = GameObject::Create("Shelf")->transform();
    shelf->SetPosition({10, 0, 0});
    Token* atRoot = pool->GetIdleObject(red);
    pool->SetDefaultParent(shelf);
    Token* onShelf = pool->GetIdleObject(red);
    ASSERT_TRUE(atRoot && onShelf);
    EXPECT_EQ(atRoot->transform()->parent(), nullptr);  // made before: stays where it was
    EXPECT_EQ(onShelf->transform()->parent(), shelf);
    EXPECT_EQ(onShelf->transform()->localPosition(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(onShelf->transform()->position(), Engine::Vector3(11, 2, 3));

    // An inactive template gives inactive copies, which never ran OnEnable: not idle (their own
    // rule), so the pool makes a fresh one each time.
    PrefabRef<Token> ghost = Template("Ghost", R"("active": false)");
    Token* g1 = pool->GetIdleObject(ghost);
    Token* g2 = pool->GetIdleObject(ghost);
    ASSERT_TRUE(g1 && g2);
    EXPECT_FALSE(g1->gameObject()->activeSelf());
    EXPECT_NE(g1, g2);
}

TEST_F(GameObjectFactoryTest, ACopyDestroyedWhileIdleIsSkippedAndStaysListed) {
    Token* doomed = pool->GetIdleObject(red);
    Release(doomed);
    Engine::Object::Destroy(doomed->gameObject());
    Token* fresh = pool->GetIdleObject(red);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, doomed);
    EXPECT_EQ(Listed(red), 2u);
    EXPECT_EQ(pool->preparedObjects().at(red.shared())[0].get(), nullptr);
    Frames(1);  // the destruction goes through; the pool holds no dangling pointer
    Release(fresh);
    EXPECT_EQ(pool->GetIdleObject(red), fresh);
}

TEST_F(GameObjectFactoryTest, NoTemplateGivesNothingAndLeavesThePoolAlone) {
    EXPECT_EQ(pool->GetIdleObject(PrefabRef<Token>()), nullptr);
    EXPECT_TRUE(pool->preparedObjects().empty());
}

}  // namespace
