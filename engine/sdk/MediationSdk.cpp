// The mediation stand-in's state and its once-a-frame step, which completes background
// work and delivers callbacks on the main thread.
#include "engine/sdk/MediationSdk.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/sdk/MediationOverlay.h"
#include "engine/sdk/SecretText.h"

namespace Engine::Sdk {
namespace {

constexpr const char* kNetwork = "Stand-in Network";
// After the frame's tweens.
constexpr int kStepOrder = 900;

enum class InitState { None, Running, Done };
enum class AdState { Loading, Ready, Showing, Spent };

struct Interstitial {
    std::string unit;
    AdState state = AdState::Loading;
    double readyAt = 0;  // while loading: when the load completes (after initialisation)
};

struct Banner {
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background{0.f};
    bool shown = false;
    double nextImpressionAt = 0;
};

struct Posted {
    double at;
    std::function<void()> fn;
};

struct State {
    Subject<MediationSdkConfiguration> initialized;
    Subject<MediationAdEvent> interstitialRevenue, rewardedRevenue, bannerRevenue;
    Subject<MediationAdEvent> interstitialHidden;
    Subject<MediationAdDisplayFailure> interstitialDisplayFailed;

    std::string key;
    InitState init = InitState::None;
    double initDoneAt = 0;
    std::vector<Interstitial> interstitials;
    std::vector<Banner> banners;
    std::vector<Posted> posted, due;  // `due` is reused by the step
    std::vector<std::string> calls;
    bool debugger = false;
    unsigned version = 0, debuggerVersion = 0;
    int impressions = 0;
    double revenue = 0;
    uint32_t random = 0x2545F491u;
    bool hooked = false;
};

std::unique_ptr<State>& Slot() {
    static std::unique_ptr<State> s;
    return s;
}

void Step();

State& S() {
    auto& s = Slot();
    if (!s) s = std::make_unique<State>();
    if (!s->hooked) {
        if (Runtime* runtime = Runtime::Get()) {
            s->hooked = true;
            runtime->AddHook(Phase::PostUpdate, kStepOrder, &Step);
            runtime->AddHook(Phase::Shutdown, 0, [] {
                Slot().reset();
                MediationOverlay::Reset();
            });
        }
    }
    return *s;
}

double Now() {
    return Time::unscaledTime();
}

void Call(const char* name) {
    State& s = S();
    s.calls.emplace_back(name);
    ++s.version;
}

void Post(double delay, std::function<void()> fn) {
    S().posted.push_back({Now() + delay, std::move(fn)});
}

Interstitial* FindInterstitial(const std::string& unit) {
    for (auto& i : S().interstitials)
        if (i.unit == unit) return &i;
    return nullptr;
}

Banner* FindBanner(const std::string& unit) {
    for (auto& b : S().banners)
        if (b.unit == unit) return &b;
    return nullptr;
}

// A revenue for one impression: a few tenths of a cent for a banner, about a cent for an
// interstitial, varied a little.
MediationAdInfo Impression(const std::string& unit, const char* format, double base,
                           const std::string& placement) {
    State& s = S();
    s.random = s.random * 1664525u + 1013904223u;
    const double spread = 0.75 + 0.5 * ((s.random >> 8) / double(1u << 24));
    MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.adFormat = format;
    info.networkName = kNetwork;
    info.networkPlacement = "standin-placement";
    info.placement = placement;
    info.revenue = base * spread;
    ++s.impressions;
    s.revenue += info.revenue;
    ++s.version;
    return info;
}

const char* PositionName(BannerPosition p) {
    static const char* names[] = {"top left",    "top centre",    "top right",
                                  "centre",      "centre left",   "centre right",
                                  "bottom left", "bottom centre", "bottom right"};
    const int i = static_cast<int>(p);
    return i >= 0 && i < 9 ? names[i] : "unknown";
}

const char* AdStateName(AdState a) {
    switch (a) {
        case AdState::Loading:
            return "loading";
        case AdState::Ready:
            return "ready";
        case AdState::Showing:
            return "showing";
        case AdState::Spent:
            return "shown, not reloaded";
    }
    return "";
}

void OpenDebugger() {
    State& s = S();
    s.debugger = true;
    s.debuggerVersion = s.version;
    MediationOverlay::ShowDebugger(MediationSdk::DescribeState(),
                                   &MediationSdk::CloseMediationDebugger);
}

void Step() {
    State& s = S();
    const double now = Now();
    if (s.init == InitState::Running && now >= s.initDoneAt) {
        s.init = InitState::Done;
        ++s.version;
        Log::Info("MediationSdk: initialised");
        // Loads asked for before now start with the initialisation's end.
        for (auto& i : s.interstitials)
            if (i.state == AdState::Loading) i.readyAt = now + MediationSdk::kLoadSeconds;
        MediationSdkConfiguration config;
        config.isSuccessfullyInitialized = true;
        config.countryCode = "ZZ";
        s.initialized.OnNext(config);
    }
    if (s.init == InitState::Done) {
        for (auto& i : s.interstitials)
            if (i.state == AdState::Loading && now >= i.readyAt) {
                i.state = AdState::Ready;
                ++s.version;
                Log::Info("MediationSdk: interstitial {} loaded", SecretText::Tail(i.unit));
            }
        // By index: a revenue subscriber may make another banner.
        for (size_t i = 0; i < s.banners.size(); ++i) {
            Banner& b = s.banners[i];
            if (!b.shown || now < b.nextImpressionAt) continue;
            b.nextImpressionAt = now + MediationSdk::kBannerRefreshSeconds;
            const std::string unit = b.unit;
            s.bannerRevenue.OnNext({unit, Impression(unit, "BANNER", 0.0008, {})});
        }
    }
    // Callbacks that are due, in the order they were posted; they may post more.
    if (!s.posted.empty()) {
        s.due.clear();
        size_t kept = 0;
        for (size_t i = 0; i < s.posted.size(); ++i) {
            if (s.posted[i].at <= now)
                s.due.push_back(std::move(s.posted[i]));
            else if (kept++ != i)
                s.posted[kept - 1] = std::move(s.posted[i]);
        }
        s.posted.resize(kept);
        for (auto& p : s.due) p.fn();
        s.due.clear();
    }
    if (s.debugger && s.debuggerVersion != s.version) {
        s.debuggerVersion = s.version;
        MediationOverlay::SetDebuggerText(MediationSdk::DescribeState());
    }
}

}  // namespace

IObservable<MediationSdkConfiguration>& MediationSdk::OnSdkInitializedEvent() {
    return S().initialized;
}
IObservable<MediationAdEvent>& MediationSdk::OnInterstitialAdRevenuePaidEvent() {
    return S().interstitialRevenue;
}
IObservable<MediationAdEvent>& MediationSdk::OnRewardedAdRevenuePaidEvent() {
    return S().rewardedRevenue;
}
IObservable<MediationAdEvent>& MediationSdk::OnBannerAdRevenuePaidEvent() {
    return S().bannerRevenue;
}
IObservable<MediationAdEvent>& MediationSdk::OnInterstitialHiddenEvent() {
    return S().interstitialHidden;
}
IObservable<MediationAdDisplayFailure>& MediationSdk::OnInterstitialAdFailedToDisplayEvent() {
    return S().interstitialDisplayFailed;
}

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
    Call("SetSdkKey");
    S().key = sdkKey;
    const bool wellFormed =
        sdkKey.size() == 86 && std::all_of(sdkKey.begin(), sdkKey.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        });
    Log::Info("MediationSdk: SDK key {} set", SecretText::Tail(sdkKey));
    if (!wellFormed)
        Log::Warning("MediationSdk: the SDK key {} is not 86 letters, digits, '_' or '-'",
                     SecretText::Tail(sdkKey));
}

void MediationSdk::InitializeSdk() {
    Call("InitializeSdk");
    State& s = S();
    if (s.key.empty()) {
        Log::Error("MediationSdk: cannot initialise without an SDK key");
        return;
    }
    if (s.init != InitState::None) return;
    s.init = InitState::Running;
    s.initDoneAt = Now() + kInitializationSeconds;
    Log::Info("MediationSdk: initialising");
}

bool MediationSdk::IsInitialized() {
    return S().init == InitState::Done;
}

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Call("LoadInterstitial");
    State& s = S();
    Interstitial* i = FindInterstitial(adUnitId);
    if (!i) i = &s.interstitials.emplace_back(Interstitial{adUnitId});
    if (i->state == AdState::Ready || i->state == AdState::Showing) return;
    i->state = AdState::Loading;
    i->readyAt = Now() + kLoadSeconds;
    Log::Info("MediationSdk: loading interstitial {}{}", SecretText::Tail(adUnitId),
              s.init == InitState::Done ? "" : " once initialised");
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    const Interstitial* i = FindInterstitial(adUnitId);
    return IsInitialized() && i && i->state == AdState::Ready;
}

void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                    const std::string& /*customData*/) {
    Call("ShowInterstitial");
    Interstitial* i = FindInterstitial(adUnitId);
    if (!IsInterstitialReady(adUnitId)) {
        Log::Warning("MediationSdk: interstitial {} is not ready", SecretText::Tail(adUnitId));
        MediationAdDisplayFailure failure;
        failure.adUnitId = adUnitId;
        failure.errorInfo = {kErrorAdNotReady, "the interstitial is not ready"};
        failure.adInfo.adUnitIdentifier = adUnitId;
        failure.adInfo.adFormat = "INTER";
        failure.adInfo.placement = placement;
        Post(0, [failure] { S().interstitialDisplayFailed.OnNext(failure); });
        return;
    }
    i->state = AdState::Showing;
    Log::Info("MediationSdk: showing interstitial {}", SecretText::Tail(adUnitId));
    MediationOverlay::ShowInterstitial("ad unit " + SecretText::Tail(adUnitId),
                                       &MediationSdk::CloseInterstitial);
    const MediationAdInfo info = Impression(adUnitId, "INTER", 0.012, placement);
    Post(0, [info] { S().interstitialRevenue.OnNext({info.adUnitIdentifier, info}); });
}

void MediationSdk::CloseInterstitial() {
    State& s = S();
    for (auto& i : s.interstitials) {
        if (i.state != AdState::Showing) continue;
        i.state = AdState::Spent;
        ++s.version;
        MediationOverlay::HideInterstitial();
        Log::Info("MediationSdk: interstitial {} closed", SecretText::Tail(i.unit));
        MediationAdEvent hidden;
        hidden.adUnitId = i.unit;
        hidden.adInfo.adUnitIdentifier = i.unit;
        hidden.adInfo.adFormat = "INTER";
        hidden.adInfo.networkName = kNetwork;
        Post(0, [hidden] { S().interstitialHidden.OnNext(hidden); });
    }
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Call("CreateBanner");
    if (!IsInitialized()) {
        Log::Warning("MediationSdk: banner {} asked for before initialisation, not created",
                     SecretText::Tail(adUnitId));
        return;
    }
    if (FindBanner(adUnitId)) return;
    S().banners.push_back(Banner{adUnitId, position});
    Log::Info("MediationSdk: banner {} created at the {}", SecretText::Tail(adUnitId),
              PositionName(position));
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
    Call("SetBannerBackgroundColor");
    if (Banner* b = FindBanner(adUnitId)) b->background = color;
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    Call("ShowBanner");
    Banner* b = FindBanner(adUnitId);
    if (!b) {
        Log::Warning("MediationSdk: no banner {} to show", SecretText::Tail(adUnitId));
        return;
    }
    if (b->shown) return;
    b->shown = true;
    b->nextImpressionAt = Now();  // the first impression is counted at the next step
    ++S().version;
    MediationOverlay::ShowBanner(b->position, b->background,
                                 "Banner placeholder " + SecretText::Tail(adUnitId));
}

void MediationSdk::ShowMediationDebugger() {
    Call("ShowMediationDebugger");
    Log::Info("MediationSdk: opening the mediation debugger");
    // Opened after the frame's updates, as the SDK presents its own screen.
    Post(0, [] {
        if (!S().debugger) OpenDebugger();
    });
}

void MediationSdk::CloseMediationDebugger() {
    State& s = S();
    if (!s.debugger) return;
    s.debugger = false;
    MediationOverlay::HideDebugger();
}

bool MediationSdk::interstitialShowing() {
    for (const auto& i : S().interstitials)
        if (i.state == AdState::Showing) return true;
    return false;
}
bool MediationSdk::debuggerShowing() {
    return S().debugger;
}
bool MediationSdk::bannerShowing(const std::string& adUnitId) {
    const Banner* b = FindBanner(adUnitId);
    return b && b->shown;
}
int MediationSdk::impressionCount() {
    return S().impressions;
}
double MediationSdk::revenueTotal() {
    return S().revenue;
}
const std::vector<std::string>& MediationSdk::calls() {
    return S().calls;
}

std::string MediationSdk::DescribeState() {
    const State& s = S();
    std::string out;
    out += fmt::format("SDK key: {}\n", SecretText::Tail(s.key));
    out += fmt::format("Initialised: {}\n", s.init == InitState::Done      ? "yes"
                                            : s.init == InitState::Running ? "in progress"
                                                                           : "no");
    out += fmt::format("Network: {}\n", kNetwork);
    if (s.interstitials.empty()) out += "Interstitials: none\n";
    for (const auto& i : s.interstitials)
        out += fmt::format("Interstitial {}: {}\n", SecretText::Tail(i.unit), AdStateName(i.state));
    if (s.banners.empty()) out += "Banners: none\n";
    for (const auto& b : s.banners)
        out += fmt::format("Banner {}: {}, {}\n", SecretText::Tail(b.unit),
                           PositionName(b.position), b.shown ? "shown" : "created");
    out += fmt::format("Impressions: {}\nRevenue: {:.4f} USD\n", s.impressions, s.revenue);
    return out;
}

}  // namespace Engine::Sdk
