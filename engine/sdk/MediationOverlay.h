// The mediation stand-in's placeholders on screen: the banner, the full-screen
// interstitial and the debugging screen, on a screen-overlay canvas of their own that
// draws over the game and the HUD and survives scene loads. Built on first use.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/sdk/MediationSdk.h"

namespace Engine::Sdk {

class MediationOverlay {
public:
    // Above every canvas of the game.
    static constexpr int kSortingOrder = 30000;

    static void ShowBanner(BannerPosition position, const Color& background,
                           const std::string& label);
    static void ShowInterstitial(const std::string& label, std::function<void()> onTap);
    static void HideInterstitial();
    static void ShowDebugger(const std::string& text, std::function<void()> onTap);
    static void SetDebuggerText(const std::string& text);
    static void HideDebugger();
    // Forgets the objects (they go with the runtime).
    static void Reset();
};

}  // namespace Engine::Sdk
