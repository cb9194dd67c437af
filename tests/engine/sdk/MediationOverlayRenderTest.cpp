// The mediation stand-in's placeholders on a real GL frame: the banner at the bottom over
// the game, on white at 80 %, and the interstitial over everything.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/sdk/MediationSdk.h"
#include "support/OffscreenFixture.h"

using namespace Engine;
using namespace Engine::Sdk;

namespace {

class MediationOverlayRenderTest : public Testing::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
        Screen::SetSize(270, 480);  // a quarter of the reference resolution
        auto* cam = GameObject::Create("camera")->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetClearColor(kGame);
        MediationSdk::SetSdkKey(std::string(86, 'a'));
        MediationSdk::InitializeSdk();
        Frames(30);
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        Screen::SetSize(540, 960);
    }
    Color Pixel(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window.ReadPixels(rgba, w, h));
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    static bool Near(const Color& a, const Color& b) {
        return glm::all(glm::lessThan(glm::abs(Vector3(a) - Vector3(b)), Vector3(0.05f)));
    }
    static constexpr Color kGame{1.f, 0.f, 0.f, 1.f};
};

TEST_F(MediationOverlayRenderTest, BannerSitsAtTheBottomCentreOnWhiteAtEightyPercent) {
    ASSERT_TRUE(MediationSdk::IsInitialized());
    MediationSdk::CreateBanner("unit0001", BannerPosition::BottomCenter);
    MediationSdk::SetBannerBackgroundColor("unit0001", Color{1, 1, 1, 0.8f});
    MediationSdk::ShowBanner("unit0001");
    Frames(1);
    // A strip 37 pixels high across the screen; the 240-pixel advert centred on it.
    EXPECT_TRUE(Near(Pixel(5, 10), Color(1.f, 0.8f, 0.8f, 1.f)));  // white at 80 % over the game
    EXPECT_TRUE(Near(Pixel(250, 5), Color(0.13f, 0.40f, 0.85f, 1.f)));  // the advert
    EXPECT_TRUE(Near(Pixel(135, 60), kGame));                           // the game above it
}

TEST_F(MediationOverlayRenderTest, InterstitialCoversTheWholeScreen) {
    MediationSdk::LoadInterstitial("unit0002");
    Frames(60);
    MediationSdk::ShowInterstitial("unit0002");
    Frames(1);
    const Color backdrop = Color(0.06f, 0.07f, 0.10f, 1.f) * 0.97f + kGame * 0.03f;
    EXPECT_TRUE(Near(Pixel(5, 475), backdrop));
    EXPECT_TRUE(Near(Pixel(265, 5), backdrop));
}

}  // namespace
