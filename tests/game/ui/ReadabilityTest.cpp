// Every number the player decides by stays readable, in the game's own scene: a world label
// gives way to the gauge and fades before the HUD, the goal row shows its next values only,
// popups paid together fly apart and each credits its own payment, the ring's count rides
// above the runner, the vacbot's cameras stand back as it grows, the HUD fits every screen and
// its safe area, and the readability measure sees what the layout prevents.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/reactive/Subscription.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/GameReport.h"
#include "game/model/GameModel.h"
#include "game/objects/Enemy.h"
#include "game/players/VacbotPlayer.h"
#include "game/states/GameSceneFixture.h"
#include "game/ui/CarriedCountGauge.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GameUI.h"
#include "game/ui/LabelLayout.h"
#include "game/ui/ReadabilityMeasure.h"
#include "game/ui/RewardDisplay.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/ScreenRect.h"
#include "game/ui/VacbotPowerGauge.h"
#include "util/pattern/ServiceLocator.h"

using namespace Engine;
using namespace Dustdash;
using UI::LabelLayout;
using UI::ReadabilityMeasure;
using UI::ScreenRect;

namespace {

class ReadabilityTest : public Testing::GameSceneTest {
protected:
    GameUI* Hud() const { return Manager()->UI(); }
    LabelLayout* Layout() const { return Hud()->labelLayout(); }
    int Money() const { return Manager()->Model()->Money().Value(); }
    // Boots and lets the cameras settle on the waiting runner.
    void BootAndSettle() {
        ASSERT_TRUE(Boot());
        Frames(90);
    }
    const LabelLayout::WorldLabel* EnemyLabel(int power) const {
        for (const LabelLayout::WorldLabel& w : Layout()->worldLabels())
            if (w.kind == LabelLayout::Kind::Enemy)
                if (const auto* e = w.owner->gameObject()->GetComponent<Enemy>();
                    e && e->Power() == power)
                    return &w;
        return nullptr;
    }
    static ScreenRect RectOf(const TextLabel& label) {
        const Camera* camera = Camera::main();
        return UI::ProjectLabel(camera->viewProjectionMatrix(), float(Screen::width()),
                                float(Screen::height()), label);
    }
    // Moves the label's owner so that the label's centre shows at `screen` (pixels).
    static void PutLabelAt(const LabelLayout::WorldLabel& w, Vector2 screen) {
        const Camera* camera = Camera::main();
        const Vector3 at = w.label->transform()->position();
        const Vector3 offset = at - w.owner->position();
        const float depth =
            glm::dot(at - camera->transform()->position(), camera->transform()->forward());
        const ScreenRect now = RectOf(*w.label);
        const Vector2 centre{(now.x0 + now.x1) * 0.5f, (now.y0 + now.y1) * 0.5f};
        // The label's origin is not quite its drawn centre: aim the origin by the difference.
        const Vector3 origin = camera->WorldToScreenPoint(at);
        const Vector2 aim = screen - (centre - Vector2{origin.x, origin.y});
        w.owner->SetPosition(camera->ScreenToWorldPoint(Vector3{aim.x, aim.y, depth}) - offset);
    }
    // The other labels go, so that nothing but what a test puts there is in the way.
    void OnlyThisLabel(const LabelLayout::WorldLabel& keep) const {
        for (const LabelLayout::WorldLabel& w : Layout()->worldLabels())
            if (&w != &keep && w.label) w.label->gameObject()->SetActive(false);
    }
    ReadabilityMeasure::Counts Measure() const { return ReadabilityMeasure::Measure(*Layout()); }
};

TEST_F(ReadabilityTest, ALabelUnderTheGaugeGivesWayAndTheMeasureSeesIt) {
    BootAndSettle();
    UI::VacbotPowerGauge* gauge = Hud()->PowerGauge();
    gauge->gameObject()->SetActive(true);
    Frames(2);
    const LabelLayout::WorldLabel* w = EnemyLabel(10);
    ASSERT_TRUE(w);
    OnlyThisLabel(*w);
    const ScreenRect g = UI::RectOf(*gauge->GetComponent<RectTransform>());
    ASSERT_FALSE(g.empty());

    // Without the layout the label would sit under the gauge, and the measure says so.
    Layout()->SetEnabled(false);
    w->label->SetOpacity(1.f);
    PutLabelAt(*w, {(g.x0 + g.x1) * 0.5f, (g.y0 + g.y1) * 0.5f});
    Frames(1);
    ASSERT_TRUE(RectOf(*w->label).Overlaps(UI::RectOf(*gauge->GetComponent<RectTransform>())));
    EXPECT_GE(Measure().overlaps, 1);

    Layout()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(w->label->opacity(), 0.f);
    EXPECT_EQ(Measure().overlaps, 0);
    // Moved clear again, it comes back, fading in.
    PutLabelAt(*w, {0.3f * float(Screen::width()), g.y0 - 0.2f * float(Screen::height())});
    Frames(2);
    EXPECT_GT(w->label->opacity(), 0.f);
    Frames(20);
    EXPECT_EQ(w->label->opacity(), 1.f);
}

// While the level-complete banner shows, a value under it gives way; it does not push the
// labels or the gauge down as the top row does.
TEST_F(ReadabilityTest, ALabelUnderTheBannerGivesWayWhileItShows) {
    BootAndSettle();
    const LabelLayout::WorldLabel* w = EnemyLabel(10);
    ASSERT_TRUE(w);
    OnlyThisLabel(*w);
    const float top = Layout()->HudBottom();
    Engine::Transform* banner = Hud()->levelCompleteLabel();
    ASSERT_TRUE(banner);
    banner->gameObject()->SetActive(true);
    Frames(1);
    const ScreenRect b = UI::RectOf(*banner->GetComponent<RectTransform>());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Layout()->HudBottom(), top);
    PutLabelAt(*w, {(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f});
    Frames(2);
    ASSERT_TRUE(RectOf(*w->label).Overlaps(b));
    EXPECT_EQ(w->label->opacity(), 0.f);
    EXPECT_EQ(Measure().underHud, 0);
    // Gone, it leaves the label to come back.
    banner->gameObject()->SetActive(false);
    Frames(30);
    EXPECT_EQ(w->label->opacity(), 1.f);
}

TEST_F(ReadabilityTest, ALabelNearingTheHudFadesAndIsGoneBeforeItGetsThere) {
    BootAndSettle();
    const LabelLayout::WorldLabel* w = EnemyLabel(20);
    ASSERT_TRUE(w);
    OnlyThisLabel(*w);
    const RectTransform* counter = Hud()->moneyCounter()->layoutTransform();
    const ScreenRect c = UI::RectOf(*counter);
    const float bottom = Layout()->HudBottom();
    EXPECT_LE(bottom, c.y0);
    const float x = (c.x0 + c.x1) * 0.5f - 40.f;

    Layout()->SetEnabled(false);
    w->label->SetOpacity(1.f);
    PutLabelAt(*w, {x, (c.y0 + c.y1) * 0.5f});
    Frames(1);
    EXPECT_GE(Measure().underHud, 1);

    Layout()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(w->label->opacity(), 0.f);
    EXPECT_EQ(Measure().underHud, 0);
    // Well below the top row it shows in full; just under it, only partly.
    const float h = RectOf(*w->label).height();
    PutLabelAt(*w, {x, bottom - 0.2f * float(Screen::height())});
    Frames(30);
    EXPECT_EQ(w->label->opacity(), 1.f);
    PutLabelAt(*w, {x, bottom - 0.5f * h - 0.02f * float(Screen::height())});
    Frames(1);
    EXPECT_GT(w->label->opacity(), 0.2f);
    EXPECT_LT(w->label->opacity(), 0.8f);
    const ReadabilityMeasure::Counts counts = Measure();
    EXPECT_EQ(counts.underHud, 0);
    EXPECT_EQ(counts.offSafeArea, 0);
}

// A gate's amount near the edge slides along its panel into full view where the panel reaches
// that far; half off the screen it slides to its panel's end, wholly on the screen; an enemy's
// power, which belongs over the enemy, stays there and fades out instead.
TEST_F(ReadabilityTest, AGatesAmountAtTheEdgeSlidesAlongItsPanelIntoView) {
    BootAndSettle();
    const LabelLayout::WorldLabel* gate = nullptr;
    for (const LabelLayout::WorldLabel& w : Layout()->worldLabels())
        if (w.kind == LabelLayout::Kind::Gate && !gate) gate = &w;
    ASSERT_TRUE(gate);
    OnlyThisLabel(*gate);
    const float width = RectOf(*gate->label).width();
    // Labels fade over the last 4 % of the screen's height before its edges.
    const float band = 0.04f * float(Screen::height());
    const struct {
        const char* where;
        float gap;   // from the label's outer side to the screen's edge, in pixels
        bool whole;  // its panel lets it slide clear of the band
    } cases[] = {
        {"inside the edge band", band - 15.f, true},
        {"a tenth of it off the screen", -0.1f * width, false},
    };
    for (const auto& c : cases)
        for (const float side : {1.f, -1.f}) {
            SCOPED_TRACE(std::string(c.where) + (side > 0 ? ", right" : ", left"));
            // From the middle, where it stands at home, to the edge.
            PutLabelAt(*gate, {0.5f * float(Screen::width()), 0.5f * float(Screen::height())});
            Frames(2);
            EXPECT_EQ(gate->label->transform()->localPosition(), gate->home);
            const float x =
                side > 0 ? float(Screen::width()) - c.gap - 0.5f * width : c.gap + 0.5f * width;
            PutLabelAt(*gate, {x, 0.5f * float(Screen::height())});
            Frames(20);
            const ScreenRect r = RectOf(*gate->label);
            EXPECT_NEAR(r.width(), width, 0.2f * width);
            EXPECT_TRUE(r.Inside(Screen::safeArea()));
            const float along = gate->label->transform()->localPosition().x - gate->home.x;
            EXPECT_GT(side * -along, 0.1f);  // it moved in
            const float reach = std::abs(along) + 0.5f * gate->label->width();
            EXPECT_LE(reach, gate->slack);  // still on its panel
            if (c.whole) {
                EXPECT_EQ(gate->label->opacity(), 1.f);
            } else {  // clear of the band, or as far along as its panel goes
                EXPECT_TRUE(gate->label->opacity() == 1.f || reach > gate->slack - 0.2f);
            }
            EXPECT_GT(gate->label->opacity(), 0.f);
            const ReadabilityMeasure::Counts counts = Measure();
            EXPECT_EQ(counts.offSafeArea, 0);
        }

    const LabelLayout::WorldLabel* enemy = EnemyLabel(30);
    ASSERT_TRUE(enemy);
    enemy->label->gameObject()->SetActive(true);
    const Vector3 home = enemy->label->transform()->localPosition();
    PutLabelAt(*enemy, {float(Screen::width()), 0.5f * float(Screen::height())});
    Frames(2);
    EXPECT_EQ(enemy->label->opacity(), 0.f);
    EXPECT_EQ(enemy->label->transform()->localPosition(), home);
}

TEST_F(ReadabilityTest, OnlyTheNextThreeGoalValuesShow) {
    BootAndSettle();
    std::vector<const LabelLayout::WorldLabel*> row;
    for (const LabelLayout::WorldLabel& w : Layout()->worldLabels())
        if (w.kind == LabelLayout::Kind::Goal) row.push_back(&w);
    ASSERT_GT(row.size(), 4u);
    // Brought into view below the HUD, side by side, where nothing covers them.
    const Camera* camera = Camera::main();
    for (size_t i = 0; i < row.size(); ++i) {
        const float x = (0.1f + 0.8f * float(i) / float(row.size() - 1)) * float(Screen::width());
        PutLabelAt(*row[i], {x, 0.55f * float(Screen::height())});
    }
    ASSERT_TRUE(camera);
    Frames(30);
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row[i]->label->opacity() > 0.f, i < LabelLayout::kGoalValuesShown);
    }
    // Swallowed, a pickup hides its label and the next one ahead shows.
    row[0]->label->gameObject()->SetActive(false);
    Frames(30);
    EXPECT_GT(row[3]->label->opacity(), 0.f);
    if (row.size() > 4) {
        EXPECT_EQ(row[4]->label->opacity(), 0.f);
    }
}

TEST_F(ReadabilityTest, PopupsPaidTogetherFlyApartAndEachCreditsItsOwnPayment) {
    BootAndSettle();
    ReadabilityMeasure::SetEnabled(false);
    const Vector3 where = Collector()->transform()->position() + Vector3{0.f, 0.f, 4.f};
    const int amounts[] = {10, 10, 10, 50, 10, 10, 20, 10};
    int paid = 0, frames = 0;
    std::vector<int> credited;
    Subscription credits = Manager()->Model()->Money().Subscribe([&](const int& m) {
        if (m > 0) credited.push_back(m);
    });
    // Four in one step, the rest a frame apart: "+10" three times must never read "+1000".
    for (int i = 0; i < 8; ++i) {
        Level()->onRewardEarned.OnNext({where, amounts[i]});
        paid += amounts[i];
        if (i >= 3) {
            Frames(1);
            ++frames;
            EXPECT_EQ(Measure().overlaps, 0) << "frame " << frames;
        }
    }
    std::vector<const UI::RewardDisplay*> popups;
    for (const auto& [prefab, list] :
         Hud()->GetComponentInChildren<UI::RewardFactory>()->preparedObjects())
        for (const auto& p : list) popups.push_back(p.get());
    ASSERT_EQ(popups.size(), 8u);
    std::vector<float> seen(popups.size(), 0.f);
    while (Money() < paid && frames < 240) {
        Frames(1);
        ++frames;
        EXPECT_EQ(Measure().overlaps, 0) << "frame " << frames;
        for (size_t i = 0; i < popups.size(); ++i)
            seen[i] = std::max(seen[i], popups[i]->shownAlpha());
    }
    credits.Dispose();
    EXPECT_EQ(Money(), paid);
    // One credit per payment, each its own amount.
    ASSERT_EQ(credited.size(), 8u);
    std::vector<int> steps{credited.front()};
    for (size_t i = 1; i < credited.size(); ++i) steps.push_back(credited[i] - credited[i - 1]);
    std::sort(steps.begin(), steps.end());
    std::vector<int> expected(std::begin(amounts), std::end(amounts));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(steps, expected);
    // And every one was seen on its way; none waited more than a fraction of a second.
    for (size_t i = 0; i < popups.size(); ++i) EXPECT_EQ(seen[i], 1.f) << i;
    EXPECT_LT(frames, 30 + 8 + UI::RewardFactory::kMaxDelaySteps * 2);
}

// Whether two flights come close: by their drawn boxes, while both are in the air.
TEST(RewardFlights, CrossWhenTheirBoxesMeetInTheAir) {
    using Flight = UI::RewardDisplay::Flight;
    const Flight up{{100, 100}, {100, 900}, {0, 0}, {50, 20}, 0.0};
    struct Case {
        const char* what;
        Flight other;
        bool crosses;
    };
    const Case cases[] = {
        {"the same flight", up, true},
        {"a step later on the same line", {{100, 100}, {100, 900}, {0, 0}, {50, 20}, 0.02}, true},
        {"a tenth later on the same line", {{100, 100}, {100, 900}, {0, 0}, {50, 20}, 0.1}, false},
        {"beside it, converging at the end", {{300, 100}, {100, 900}, {0, 0}, {50, 20}, 0.0}, true},
        {"beside it, landing later", {{300, 100}, {100, 900}, {0, 0}, {50, 20}, 0.06}, false},
        {"after it has landed", {{100, 100}, {100, 900}, {0, 0}, {50, 20}, 0.5}, false},
        {"its box offset onto the first", {{100, 160}, {100, 960}, {0, -60}, {50, 20}, 0.0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RewardFactory::Crosses(up, c.other, 2.f), c.crosses) << c.what;
}

TEST_F(ReadabilityTest, TheRingsCountRidesAboveTheRunnerUntilTheGaugeTakesOver) {
    BootAndSettle();
    UI::CarriedCountGauge* count = Hud()->carriedCount();
    ASSERT_TRUE(count);
    ASSERT_TRUE(count->gameObject()->activeSelf());
    Collector()->AddBatteries(40);
    Frames(2);
    EXPECT_EQ(count->label()->text(), std::to_string(Collector()->batteryCount()));
    const Camera* camera = Camera::main();
    const Vector3 head =
        camera->WorldToScreenPoint(Collector()->transform()->position() + Vector3{0.f, 1.9f, 0.f});
    const ScreenRect r = UI::RectOf(*count->GetComponent<RectTransform>());
    EXPECT_GT(r.y0, head.y);
    EXPECT_LT(std::abs((r.x0 + r.x1) * 0.5f - head.x), 2.f);
    EXPECT_TRUE(r.Inside(Screen::safeArea()));
    // A gate's amount where the count is: the amount is the decision, the count gives way.
    const LabelLayout::WorldLabel* gate = nullptr;
    for (const LabelLayout::WorldLabel& w : Layout()->worldLabels())
        if (w.kind == LabelLayout::Kind::Gate && !gate) gate = &w;
    ASSERT_TRUE(gate);
    OnlyThisLabel(*gate);
    PutLabelAt(*gate, {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f});
    Frames(20);
    ASSERT_TRUE(RectOf(*gate->label).Overlaps(UI::RectOf(*count->GetComponent<RectTransform>())));
    EXPECT_EQ(gate->label->opacity(), 1.f);
    EXPECT_EQ(count->visibility(), 0.f);
    EXPECT_EQ(Measure().overlaps, 0);
    PutLabelAt(*gate, {(r.x0 + r.x1) * 0.5f, r.y1 + 0.2f * float(Screen::height())});
    Frames(2);
    EXPECT_EQ(count->visibility(), 1.f);
    Hud()->PowerGauge()->gameObject()->SetActive(true);  // as the battery transfer does
    Frames(1);
    EXPECT_FALSE(count->gameObject()->activeSelf());
}

TEST_F(ReadabilityTest, TheVacbotsCamerasStandBackAsItGrows) {
    BootAndSettle();
    auto* cameras = Util::Pattern::ServiceLocator::Resolve<GameCameraManager>();
    ASSERT_TRUE(cameras);
    VirtualCamera* top = cameras->GetCamera(GameCameraManager::CameraType::TopDownVacbot);
    VirtualCamera* goal = cameras->GetCamera(GameCameraManager::CameraType::FollowVacbot);
    const CameraFraming* framing = cameras->GetComponent<CameraFraming>();
    ASSERT_TRUE(top && goal && framing);
    const float topAtRest = glm::length(top->followOffset());
    const float goalAtRest = glm::length(goal->followOffset());
    const float lookAtRest = glm::length(top->lookAtOffset());
    // At full power the vacbot is twice its size at none.
    Manager()->Model()->Vacbot().AddPower(Level()->Vacbot()->MaxPower());
    EXPECT_FLOAT_EQ(Level()->Vacbot()->Growth(), 2.f);
    Frames(240);
    const float reach = framing->Reach(2.f);
    EXPECT_GT(reach, 1.5f);
    EXPECT_NEAR(glm::length(top->followOffset()), topAtRest * reach, 1e-2f);
    EXPECT_NEAR(glm::length(goal->followOffset()), goalAtRest * reach, 1e-2f);
    EXPECT_NEAR(glm::length(top->lookAtOffset()), lookAtRest * reach, 1e-2f);
}

// The HUD on a 9:16, a 9:19.5 with a notch and a 3:4 screen: scaled by the smaller of width /
// 1080 and height / 1920, its top row and its banner (popping in, overshooting) inside the
// safe area, and "TAP TO START" clear of the runner.
TEST_F(ReadabilityTest, OnEveryScreenTheHudFitsAndTheBannerStaysInTheSafeArea) {
    struct Case {
        int w, h;
        SafeInsets insets;
    };
    for (const Case& c :
         {Case{540, 960, {}}, Case{540, 1170, {65, 0, 47, 0}}, Case{720, 960, {}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        StartEngine();
        Util::Pattern::ServiceLocator::Reset();
        Screen::SetSize(c.w, c.h);
        Screen::SetSafeInsets(c.insets);
        BootAndSettle();
        const Screen::Area safe = Screen::safeArea();
        const Canvas* canvas = Hud()->GetComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), std::min(c.w / 1080.f, c.h / 1920.f), 1e-5f);
        EXPECT_TRUE(UI::RectOf(*Hud()->moneyCounter()->layoutTransform()).Inside(safe));
        EXPECT_LE(Layout()->HudBottom(), safe.yMax());

        // The hint's text and the runner, as drawn.
        const GameObject* hint = runtime->Find("Hint");
        ASSERT_TRUE(hint);
        const Text* text = hint->GetComponentInChildren<Text>();
        ASSERT_TRUE(text);
        ScreenRect runner;
        std::vector<MeshRenderer*> parts;
        Collector()->gameObject()->GetComponentsInChildren(parts);
        const Camera* camera = Camera::main();
        for (const MeshRenderer* part : parts)
            runner = runner.United(
                UI::ProjectRenderer(camera->viewProjectionMatrix(), float(c.w), float(c.h), *part));
        EXPECT_FALSE(UI::DrawnRect(*text).Overlaps(runner));
        EXPECT_TRUE(UI::DrawnRect(*text).Inside(safe));

        RoutineHandle pop = Hud()->StartRoutine(Hud()->LevelCompleteAnimation());
        std::vector<Graphic*> banner;
        Hud()->levelCompleteLabel()->gameObject()->GetComponentsInChildren(banner);
        ASSERT_FALSE(banner.empty());
        float peak = 0.f;
        for (int frame = 0; frame < 60 && pop.IsRunning(); ++frame) {
            Frames(1);
            peak = std::max(peak, Hud()->levelCompleteLabel()->localScale().x);
            for (const Graphic* g : banner)
                EXPECT_TRUE(UI::RectOf(*g->rectTransform()).Inside(safe))
                    << g->gameObject()->name();
        }
        EXPECT_GT(peak, 1.05f);  // it did overshoot
        Screen::SetSize(540, 960);
        Screen::SetSafeInsets({});
    }
}

TEST_F(ReadabilityTest, TheReportSaysHowManyFramesWereMeasuredAndWhatWasFound) {
    ReadabilityMeasure::SetEnabled(true);
    BootAndSettle();
    const auto counts = ReadabilityMeasure::Totals();
    EXPECT_GE(counts.frames, 90);
    const auto report = GameReport::Build()["readability"];
    EXPECT_EQ(report["frames"], counts.frames);
    for (const char* key : {"overlaps", "underHud", "offSafeArea", "behindGlass"})
        EXPECT_EQ(report[key], 0) << key;
    ReadabilityMeasure::SetEnabled(false);
}

}  // namespace
