// Local stand-in of the ad-mediation SDK. It behaves as a phone's would, seen from the game:
// initialisation runs in the background and reports on the main thread a moment later;
// interstitials load in the background, take the whole screen when shown and close on a
// tap; banners sit at their screen position over the game; every shown advert reports a
// simulated revenue; the mediation debugger is a screen listing the SDK's state. The
// adverts and screens are placeholders drawn by the engine's UI over the game (see
// MediationOverlay). Keys and ad-unit ids appear in logs and screens by their last four
// characters only. Main thread only; its state ends with the runtime.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reactive/Subject.h"

namespace Engine::Sdk {

struct MediationSdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTER", "REWARDED"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    double revenue = 0;  // USD
};

struct MediationErrorInfo {
    int code = 0;
    std::string message;
};

// Callback arguments: the ad unit the callback is about, and its ad info.
struct MediationAdEvent {
    std::string adUnitId;
    MediationAdInfo adInfo;
};
struct MediationAdDisplayFailure {
    std::string adUnitId;
    MediationErrorInfo errorInfo;
    MediationAdInfo adInfo;
};

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

class MediationSdk {
public:
    // Timings of the simulated background work, in seconds of real (unscaled) time.
    static constexpr double kInitializationSeconds = 0.4;
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kBannerRefreshSeconds = 30;
    // Error code of showing an interstitial that is not ready.
    static constexpr int kErrorAdNotReady = -24;

    // Callbacks, delivered on the main thread after the frame's updates.
    static IObservable<MediationSdkConfiguration>& OnSdkInitializedEvent();
    static IObservable<MediationAdEvent>& OnInterstitialAdRevenuePaidEvent();
    static IObservable<MediationAdEvent>& OnRewardedAdRevenuePaidEvent();
    static IObservable<MediationAdEvent>& OnBannerAdRevenuePaidEvent();
    static IObservable<MediationAdEvent>& OnInterstitialHiddenEvent();
    static IObservable<MediationAdDisplayFailure>& OnInterstitialAdFailedToDisplayEvent();

    // Kept for the initialisation that follows.
    static void SetSdkKey(const std::string& sdkKey);
    // Starts initialising in the background; OnSdkInitializedEvent follows.
    static void InitializeSdk();
    static bool IsInitialized();

    // Loads in the background (after initialisation, when asked earlier).
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    // Shows a ready interstitial full screen; a display failure is reported otherwise.
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                 const std::string& customData = {});

    // Banners are made after initialisation; a banner shows until the process ends.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color);
    static void ShowBanner(const std::string& adUnitId);

    // Opens the debugging screen (after the frame's updates); a tap closes it.
    static void ShowMediationDebugger();

    // --- the stand-in's own: what its screens do and what tests and the screens read ----
    static void CloseInterstitial();  // the user's tap on the interstitial
    static void CloseMediationDebugger();
    static bool interstitialShowing();
    static bool debuggerShowing();
    static bool bannerShowing(const std::string& adUnitId);
    static int impressionCount();
    static double revenueTotal();
    // The debugging screen's text.
    static std::string DescribeState();
    // Calls made to the SDK so far, one word each ("SetSdkKey", "InitializeSdk", ...).
    static const std::vector<std::string>& calls();
};

}  // namespace Engine::Sdk
