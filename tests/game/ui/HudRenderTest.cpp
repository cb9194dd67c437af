// The game's HUD as the player sees it, in real frames of the game's scene on portrait
// screens: the level pill at the top, popups over the floor, the counter after they land, the
// banner. With DUSTDASH_SHOTS naming a folder the frames are also written there as PNGs (the
// README's screenshots come from this run).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCameraManager.h"
#include "game/model/GameData.h"
#include "game/flow/GameManager.h"
#include "game/model/GameModel.h"
#include "game/flow/GameScenes.h"
#include "game/objects/Level.h"
#include "util/pattern/ServiceLocator.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GameUI.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/VacbotPowerGauge.h"
#include "support/OffscreenFixture.h"

using namespace Engine;
using namespace Dustdash;

namespace {

class HudRender : public Testing::OffscreenTest {
protected:
    explicit HudRender(int height = 960) : OffscreenTest(540, height) {}

    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
        // One folder per process: ctest runs each of these tests in a process of its own, at once.
        _dir = std::filesystem::temp_directory_path() /
               ("dustdash-hud-render-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        Application::SetPersistentDataPath(_dir.string());
        Data::GameData::ForgetInstance();
        Util::Pattern::ServiceLocator::Reset();
        ASSERT_TRUE(GameScenes::LoadFirst());
        Frames(2);
        manager = runtime->FindObjectOfType<GameManager>();
        ASSERT_TRUE(manager && manager->UI() && manager->CurrentLevel());
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        Util::Pattern::ServiceLocator::Reset();
        Application::SetPersistentDataPath("");
        Data::GameData::ForgetInstance();
        std::error_code ignored;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
    }
    std::filesystem::path _dir;

    void Grab(const char* shot) {
        ASSERT_TRUE(window.ReadPixels(_rgba, _w, _h));
        if (const char* dir = std::getenv("DUSTDASH_SHOTS")) {
            std::string error;
            EXPECT_TRUE(window.SaveScreenshot(std::string(dir) + "/" + shot, error)) << error;
        }
    }
    // y up from the bottom, as screen positions are.
    Color Pixel(float x, float y) const {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const uint8_t* p = &_rgba[(static_cast<size_t>(_h - 1 - py) * _w + px) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    static bool Near(const Color& a, const Color& b, float within = 0.08f) {
        return glm::all(glm::lessThan(glm::abs(Vector3(a) - Vector3(b)), Vector3(within)));
    }
    // Pixels of `colour` inside the screen rectangle of `rect`.
    int CountInside(const RectTransform* rect, const Color& colour) const {
        const auto corners = rect->GetWorldCorners();
        int hits = 0;
        for (float y = std::max(corners[0].y, 0.f); y < std::min(corners[1].y, float(_h)); y += 2)
            for (float x = std::max(corners[0].x, 0.f); x < std::min(corners[2].x, float(_w));
                 x += 2)
                hits += Near(Pixel(x, y), colour);
        return hits;
    }
    GameUI& Hud() const { return *manager->UI(); }
    // The rects of the popups in flight.
    std::vector<const RectTransform*> Popups() const {
        std::vector<const RectTransform*> out;
        for (const auto& [prefab, list] :
             runtime->FindObjectOfType<UI::RewardFactory>()->preparedObjects())
            for (const auto& popup : list)
                if (popup && !popup->IsIdle()) out.push_back(popup->GetComponent<RectTransform>());
        return out;
    }

    // The vacbot's floor seen from above, with the gauge shown as the battery transfer shows it.
    void OverTheVacbot() {
        Level& level = *manager->CurrentLevel();
        auto* cameras = runtime->FindObjectOfType<GameCameraManager>();
        ASSERT_TRUE(cameras);
        cameras->SwitchCamera(GameCameraManager::CameraType::TopDownVacbot,
                              level.Vacbot()->transform());
        manager->Model()->Vacbot().AddPower(130);
        Hud().PowerGauge()->gameObject()->SetActive(true);
        runtime->RunSeconds(2.0);
    }

    GameManager* manager = nullptr;
    std::vector<uint8_t> _rgba;
    int _w = 0, _h = 0;
};

const Color kPill{0.42f, 0.36f, 1.f, 1.f};
const Color kPopupGold{1.f, 0.87f, 0.2f, 1.f};
const Color kRibbon{1.f, 0.36f, 0.5f, 1.f};

TEST_F(HudRender, LevelPillPopupsCounterAndBanner) {
    OverTheVacbot();
    Grab("hud_gauge.png");
    // The level pill's colour left of its text, at the top centre.
    EXPECT_TRUE(Near(Pixel(205, _h - 56), kPill));
    EXPECT_EQ(Hud().levelLabel()->text(), "LEVEL 1");
    EXPECT_EQ(Hud().PowerGauge()->label()->text(), "130 W");

    const Vector3 vacbot = manager->CurrentLevel()->Vacbot()->transform()->position();
    const int amounts[] = {25, 40, 10, 60, 15};
    for (int i = 0; i < 5; ++i) {
        manager->CurrentLevel()->onRewardEarned.OnNext(
            {vacbot + Vector3{-2.4f + 1.2f * i, 0.f, 1.2f + 1.3f * (i % 3)}, amounts[i]});
        Frames(2);
    }
    Frames(4);
    Grab("hud_popups.png");
    int gold = 0;
    ASSERT_EQ(Popups().size(), 5u);
    for (const RectTransform* popup : Popups()) gold += CountInside(popup, kPopupGold);
    EXPECT_GT(gold, 20) << "no popup text on screen";
    EXPECT_EQ(manager->Model()->Money().Value(), 0);

    runtime->RunSeconds(1.0);
    EXPECT_EQ(manager->Model()->Money().Value(), 150);
    EXPECT_EQ(Hud().moneyCounter()->amountLabel()->text(), "150");
    Grab("hud_counter.png");

    RoutineHandle pop = Hud().StartRoutine(Hud().LevelCompleteAnimation());
    runtime->RunSeconds(0.6);
    EXPECT_FALSE(pop.IsRunning());
    Grab("hud_banner.png");
    const auto* banner = Hud().levelCompleteLabel()->gameObject()->GetComponent<RectTransform>();
    EXPECT_GT(CountInside(banner, kRibbon), 200) << "no banner on screen";
}

// A 9:21 phone: the canvas keeps the width, so the top row keeps its size and place at the
// top, and the counter stays inside the screen.
class HudRenderTall : public HudRender {
protected:
    HudRenderTall() : HudRender(1260) {}
};

TEST_F(HudRenderTall, TheTopRowStaysAtTheTopAtTheSameSize) {
    OverTheVacbot();
    Grab("hud_tall.png");
    EXPECT_TRUE(Near(Pixel(205, _h - 56), kPill));
    const auto corners = Hud()
                             .moneyCounter()
                             ->transform()
                             ->GetChild(0)
                             ->gameObject()
                             ->GetComponent<RectTransform>()
                             ->GetWorldCorners();
    EXPECT_LE(corners[2].x, float(_w));
    EXPECT_GT(corners[0].x, _w / 2.f);
    EXPECT_LE(corners[1].y, float(_h));
    EXPECT_GT(corners[0].y, _h - 120.f);
}

}  // namespace
