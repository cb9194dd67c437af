// Dirty floors: the dirt material over the floor's texture, the checker grid's places and order,
// cells that pay once and only for the vacbot, and completion: clean material, glint, bonus.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/core/Time.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/MoneyChecker.h"
#include "game/players/VacbotFixture.h"

using namespace Dustdash;

namespace {

// The trigger box reaches one unit to each side of the cell's origin and from the origin's height
// to one unit above it. A cell at z = 10 therefore begins at z = 9, which leaves a collider
// waiting around z = 6 room to stay outside until a test moves it in.
constexpr const char* kChecker = R"({
    "name": "Cell", "layer": 2,
    "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {"type": "MoneyChecker"}
    ]})";

// Builds floors from a small cell template and records what they pay. The materials and the
// texture are members so that a test can compare them with what the renderer holds after Init.
class Floor : public Testing::VacbotTest {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty
    // template.
    void SetUp() override {
        VacbotTest::SetUp();
        Engine::DecodeContext context;
        context.file = "cell template";
        auto prefab = Engine::Prefab::FromJson(kChecker, "cell template", context);
        ASSERT_TRUE(prefab);
        checker = Engine::PrefabRef<MoneyChecker>(std::move(prefab));
    }

    // The renderer gets its mesh and its own material before the floor's SetUp runs, and every
    // setting of the floor is in place by then. Init is left to the caller, so a test can look at
    // or change the floor first. Each call overwrites the materials and the texture kept in the
    // fixture.
    DirtyFloor* MakeFloor(int columns, int rows, float spacing, const Engine::Vector3& at) {
        Engine::GameObject* go = Engine::GameObject::Create("Floor");
        go->transform()->SetPosition(at);
        auto* renderer = go->AddComponent<Engine::MeshRenderer>();
        renderer->SetMesh(Engine::Mesh::CreatePlane());
        original = std::make_shared<Engine::Material>("Lit");
        floorTexture = std::make_shared<Engine::Texture>(4, 4, Engine::Color(1.f));
        original->SetMainTexture(floorTexture);
        renderer->SetSharedMaterial(original);
        dirt = std::make_shared<Engine::Material>("Lit");
        auto* floor = go->AddComponent<DirtyFloor>();
        floor->SetTargetRenderer(renderer);
        floor->SetDirtMaterial(dirt);
        floor->SetCheckerTemplate(checker);
        floor->SetGrid(columns, rows, spacing);
        floor->SetUp();
        // Both lists grow in the same call, so times[i] is the physics time at which payments[i]
        // arrived. The bonus timing relies on that pairing.
        floor->onRewardEarned.Subscribe([this](const CleanRewardData& r) {
            payments.push_back(r);
            times.push_back(Engine::Time::fixedTime());
        });
        return floor;
    }

    Engine::PrefabRef<MoneyChecker> checker;
    std::shared_ptr<Engine::Material> original, dirt;
    std::shared_ptr<Engine::Texture> floorTexture;
    // Payments in order of arrival, from cells and completion bonus alike.
    std::vector<CleanRewardData> payments;
    std::vector<float> times;
};

TEST_F(Floor, InitLaysTheDirtOverTheFloorsOwnTexture) {
    DirtyFloor* floor = MakeFloor(1, 1, 2, {0, 0, 0});
    floor->Init();
    auto* renderer = floor->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    // The shader's name is compared because the renderer holds a copy of the dirt material, not
    // the same object.
    EXPECT_EQ(renderer->sharedMaterial()->shaderName(), dirt->shaderName());
    EXPECT_NE(renderer->sharedMaterial().get(), dirt.get());  // the renderer's own copy
    // The dirt material was made without a texture, so finding this one shows that Init carried it
    // over from the material the floor had before.
    EXPECT_EQ(renderer->material()->GetTexture("ColorTexture"), floorTexture);
    EXPECT_TRUE(floor->GetComponent<Engine::PaintCanvas>()->initialized());
    EXPECT_NE(floor->GetComponent<Engine::MeshCollider>(), nullptr);  // from SetUp
}

// Both axes run from the positive end to the negative. With 3 columns 2 apart, x starts at (3 - 1)
// * 2 / 2 = 2 and goes 2, 0, -2; with 2 rows, z goes 1, -1. The places are local, so the floor's
// own z of 50 does not show in them.
TEST_F(Floor, GridIsCentredAndBuiltColumnByColumn) {
    DirtyFloor* floor = MakeFloor(3, 2, 2, {0, 0, 50});
    floor->Init();
    const std::vector<Engine::Vector3> expected = {{2, 0, 1},  {2, 0, -1}, {0, 0, 1},
                                                   {0, 0, -1}, {-2, 0, 1}, {-2, 0, -1}};
    ASSERT_EQ(floor->checkers().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(floor->checkers()[i]->transform()->localPosition(), expected[i]) << i;
        EXPECT_EQ(floor->checkers()[i]->moneyAmount(), 10);
        EXPECT_TRUE(floor->checkers()[i]->gameObject()->activeSelf());
    }
    // A second Init replaces the grid.
    floor->SetGrid(1, 1, 2);
    floor->Init();
    // Had the new cell been added to the six old ones, the list would hold seven.
    EXPECT_EQ(floor->checkers().size(), 1u);
}

TEST_F(Floor, AnUnusableSpacingFallsBackToTheNearestUsableOne) {
    // 3e38 still fits in a float, so it reaches the floor as a finite number and is brought down
    // to 1000. Two columns then put the first cell at (2 - 1) * 1000 / 2 = 500.
    DirtyFloor* floor = MakeFloor(2, 1, 3e38f, {0, 0, 0});
    EXPECT_EQ(floor->UsableSpacing(), 1000.f);
    floor->Init();
    EXPECT_EQ(floor->checkers()[0]->transform()->localPosition().x, 500.f);
}

TEST_F(Floor, TheAssetCheckNamesAnUnusableSpacingAndTheFileStillLoads) {
    Engine::DecodeContext context;
    context.file = "floor.json";
    context.logErrors = false;
    auto prefab = Engine::Prefab::FromJson(
        R"({"name": "Floor", "components": [{"type": "DirtyFloor", "_spacing": 1e30}]})",
        "floor.json", context);
    EXPECT_NE(prefab, nullptr);
    // The bad spacing is listed together with its file and its path in the JSON, while the prefab
    // itself still loads. One entry also means that nothing else this short text leaves out is
    // listed.
    ASSERT_EQ(context.unsetRequired.size(), 1u);
    EXPECT_NE(context.unsetRequired[0].find("floor.json: /components/0/_spacing: unusable value"),
              std::string::npos)
        << context.unsetRequired[0];
}

TEST_F(Floor, ACellPaysOnceOnlyForTheVacbotHalfwayBetweenThem) {
    DirtyFloor* floor = MakeFloor(2, 1, 4, {0, 0, 10});  // cells at x = 2 and -2
    floor->Init();
    // An enemy's collider drives through the first cell: nothing.
    Engine::GameObject* other = Engine::GameObject::Create("Other");
    other->transform()->SetPosition({2, 0.3f, 6});
    auto* otherBody = other->AddComponent<Engine::Rigidbody>();
    // Without gravity the box keeps the height it was given, inside the cell's volume.
    otherBody->SetUseGravity(false);
    other->AddComponent<Engine::BoxCollider>();
    // One frame outside the cell comes first, so the move that follows is a fresh entry.
    Frames(1);
    otherBody->SetPosition({2, 0.3f, 10});
    Frames(2);
    EXPECT_TRUE(payments.empty());

    // The other box is left in the first cell, so the single payment below is also shown to owe
    // nothing to it.
    auto* vacbot = MakeVacbot(0, {2, 0.2f, 6});
    Frames(1);
    // Off the cell's centre on purpose: the halfway point is then z = (10 + 10.5) / 2 = 10.25 and
    // y = (0 + 0.2) / 2 = 0.1, which neither the cell's place nor the vacbot's would match.
    vacbot->Body()->SetPosition({2, 0.2f, 10.5f});
    Frames(2);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].money, 10);
    // Halfway between the cell (2, 0, 10) and the vacbot.
    EXPECT_NEAR(payments[0].position.x, 2.f, 1e-4f);
    EXPECT_NEAR(payments[0].position.z, 10.25f, 0.05f);
    EXPECT_NEAR(payments[0].position.y, 0.1f, 0.05f);
    EXPECT_FALSE(floor->checkers()[0]->gameObject()->activeSelf());
    // Out and back in: the cell has paid.
    vacbot->Body()->SetPosition({2, 0.2f, 6});
    Frames(2);
    vacbot->Body()->SetPosition({2, 0.2f, 10});
    Frames(2);
    EXPECT_EQ(payments.size(), 1u);
    // Counts cells that have paid, not entries: two entries into the same cell leave it at 1.
    EXPECT_EQ(floor->checkerCounter(), 1);
}

TEST_F(Floor, TheLastCellPaysFirstThenTheGlintThenTenTicksOfFifty) {
    DirtyFloor* floor = MakeFloor(1, 1, 2, {0, 0, 10});
    floor->Init();
    auto* renderer = floor->GetComponent<Engine::MeshRenderer>();
    // Holding the shared pointer keeps the dirt copy alive, so the later comparison cannot meet a
    // new material at a reused address.
    const auto dirty = renderer->sharedMaterial();
    auto* vacbot = MakeVacbot(0, {0, 0.2f, 6});
    Frames(1);
    vacbot->Body()->SetPosition({0, 0.2f, 10});
    Frames(1);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].money, 10);
    EXPECT_TRUE(floor->complete());
    // The floor's own material is back, glinting.
    ASSERT_NE(renderer->sharedMaterial(), dirty);
    auto material = renderer->material();
    EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
    float brightest = 0.f;
    // 26 frames of 0.02 s make 0.52 s, just past the half-second glint and before the first bonus
    // tick is due.
    for (int i = 0; i < 26; ++i) {
        Frames(1);
        brightest = std::max(brightest, material->GetColor("_EmissionColor").r);
    }
    EXPECT_NEAR(brightest, 1.f, 0.01f);                        // white at a quarter second
    EXPECT_LT(material->GetColor("_EmissionColor").r, 0.05f);  // dark again by half a second
    EXPECT_EQ(payments.size(), 1u);                            // no bonus during the glint
    // Ten ticks 0.05 s apart need half a second; 40 frames give 0.8 s, so an eleventh tick would
    // show up as a twelfth payment.
    Frames(40);
    ASSERT_EQ(payments.size(), 11u);
    const float glintEnd = times[0] + 0.5f;
    for (size_t i = 1; i < payments.size(); ++i) {
        EXPECT_EQ(payments[i].money, 50);
        // The bonus is paid at the floor's own position, unlike a cell's reward, which lies
        // between cell and vacbot.
        EXPECT_EQ(payments[i].position, floor->transform()->position());
        // The slack is one physics step of 0.02 s plus rounding. The tenth tick, for example, may
        // come no earlier than 0.5 + 0.5 - 0.021 = 0.979 s after the cell's payment.
        EXPECT_GE(times[i], glintEnd + 0.05f * static_cast<float>(i) - 0.021f) << i;
    }
}

}  // namespace
