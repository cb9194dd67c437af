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

// Moves forward only: InitializeSdk sets Running, and Step sets Done once initDoneAt is reached.
enum class InitState { None, Running, Done };
// LoadInterstitial starts Loading, Step turns it into Ready, ShowInterstitial into Showing and
// CloseInterstitial into Spent. A spent unit has to be loaded again before it can show.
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

struct State;
void Step(State& s);

// One runtime's SDK: its state ends with the runtime, as a process's SDK would with the app.
struct State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        runtime.AddHook(Phase::PostUpdate, kStepOrder, [this] { Step(*this); });
        runtime.AddHook(Phase::Shutdown, 0, [] { MediationOverlay::Reset(); });
    }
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
    // `version` moves with each change that DescribeState can show; `debuggerVersion` is the one
    // the open debugger last drew. Step compares the two and rewrites the text only when they
    // differ.
    unsigned version = 0, debuggerVersion = 0;
    int impressions = 0;
    double revenue = 0;
    // A fixed start, so the same run of impressions earns the same amounts in each runtime.
    uint32_t random = 0x2545F491u;
};

// The current runtime's SDK; null without a runtime, when every call is ignored.
State* S() {
    return Runtime::CurrentSystem<State>();
}

// What the SDK's events are without a runtime: nothing ever fires.
template <class T>
class Never final : public IObservable<T> {
public:
    Subscription Subscribe(std::function<void(const T&)>) override { return {}; }
};
// The events are handed out as references, which cannot be null, so without a runtime the caller
// gets a shared object that never fires. A reference into State must not be kept beyond its
// runtime.
template <class T>
IObservable<T>& EventOf(Subject<T> State::*member) {
    static Never<T> never;
    if (State* s = S()) return s->*member;
    return never;
}

double Now() {
    // Unscaled, so loads, banner refreshes and callbacks go on while the game slows or stops its
    // time scale.
    return Time::unscaledTime();
}

// Counts as a change too, so the functions that start with it need not raise `version` for what
// they alter.
void Call(State& s, const char* name) {
    s.calls.emplace_back(name);
    ++s.version;
}

// Does not call `fn` itself: Step does, after the function that posted it has returned. With delay
// 0 that is the next time Step looks at the queue; for a post made inside a posted callback, that
// means the next frame.
void Post(State& s, double delay, std::function<void()> fn) {
    s.posted.push_back({Now() + delay, std::move(fn)});
}

// The pointer leads into the vector and may dangle once an entry is added, so use it before the
// next emplace_back.
Interstitial* FindInterstitial(State& s, const std::string& unit) {
    for (auto& i : s.interstitials)
        if (i.unit == unit) return &i;
    return nullptr;
}

Banner* FindBanner(State& s, const std::string& unit) {
    for (auto& b : s.banners)
        if (b.unit == unit) return &b;
    return nullptr;
}

// A revenue for one impression: a few tenths of a cent for a banner, about a cent for an
// interstitial, varied a little.
MediationAdInfo Impression(State& s, const std::string& unit, const char* format, double base,
                           const std::string& placement) {
    s.random = s.random * 1664525u + 1013904223u;
    // The low 8 bits, the least random of such a generator, are dropped. The remaining 24 give a
    // fraction from 0 to just under 1, hence a factor from 0.75 to just under 1.25: a base of
    // 0.012 pays 0.009 to 0.015.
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
    // Indexed by the enum's value, in the same order that MediationOverlay::ShowBanner turns into
    // screen edges: the middle row begins with the centre. Change both together.
    static const char* const names[] = {"top left",    "top centre",    "top right",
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

void OpenDebugger(State& s) {
    s.debugger = true;
    s.debuggerVersion = s.version;
    MediationOverlay::ShowDebugger(MediationSdk::DescribeState(),
                                   &MediationSdk::CloseMediationDebugger);
}

void Step(State& s) {
    // One reading of the clock serves the checks of the whole step. The order matters:
    // initialisation opens the way for loads and banners, then come the callbacks, and the
    // debugger is last so that it shows what the others changed.
    const double now = Now();
    if (s.init == InitState::Running && now >= s.initDoneAt) {
        // Set before the event goes out, so a subscriber already finds IsInitialized true and can
        // create its banners in the handler.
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
            // Counted from now and not from the time that was due, so a long stall yields one
            // impression and not a burst.
            b.nextImpressionAt = now + MediationSdk::kBannerRefreshSeconds;
            const std::string unit = b.unit;
            // `b` is not used from here on: a subscriber's CreateBanner can move the vector's
            // storage.
            s.bannerRevenue.OnNext({unit, Impression(s, unit, "BANNER", 0.0008, {})});
        }
    }
    // Callbacks that are due, in the order they were posted; they may post more.
    if (!s.posted.empty()) {
        s.due.clear();
        size_t kept = 0;
        for (size_t i = 0; i < s.posted.size(); ++i) {
            // Due entries move out and the others close up in place. With due, later, due, later,
            // the entries at 1 and 3 end up at 0 and 1, and `kept` is 2. The test against `i`
            // avoids moving an entry onto itself.
            if (s.posted[i].at <= now)
                s.due.push_back(std::move(s.posted[i]));
            else if (kept++ != i)
                s.posted[kept - 1] = std::move(s.posted[i]);
        }
        s.posted.resize(kept);
        // Run only when `posted` is settled, because a callback may add to it. Such additions
        // leave `due` alone, so the loop over it holds.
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
    return EventOf(&State::initialized);
}
IObservable<MediationAdEvent>& MediationSdk::OnInterstitialAdRevenuePaidEvent() {
    return EventOf(&State::interstitialRevenue);
}
IObservable<MediationAdEvent>& MediationSdk::OnRewardedAdRevenuePaidEvent() {
    return EventOf(&State::rewardedRevenue);
}
IObservable<MediationAdEvent>& MediationSdk::OnBannerAdRevenuePaidEvent() {
    return EventOf(&State::bannerRevenue);
}
IObservable<MediationAdEvent>& MediationSdk::OnInterstitialHiddenEvent() {
    return EventOf(&State::interstitialHidden);
}
IObservable<MediationAdDisplayFailure>& MediationSdk::OnInterstitialAdFailedToDisplayEvent() {
    return EventOf(&State::interstitialDisplayFailed);
}

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
    State* current = S();
    if (!current) return;
    Call(*current, "SetSdkKey");
    current->key = sdkKey;
    // A malformed key only brings a warning: it is stored all the same, and InitializeSdk refuses
    // only an empty one.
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
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "InitializeSdk");
    // `init` stays None here, so a later call can still start once a key has been set.
    if (s.key.empty()) {
        Log::Error("MediationSdk: cannot initialise without an SDK key");
        return;
    }
    // A second call is recorded but must not push initDoneAt back or send the event again.
    if (s.init != InitState::None) return;
    s.init = InitState::Running;
    s.initDoneAt = Now() + kInitializationSeconds;
    Log::Info("MediationSdk: initialising");
}

bool MediationSdk::IsInitialized() {
    const State* s = S();
    return s && s->init == InitState::Done;
}

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "LoadInterstitial");
    Interstitial* i = FindInterstitial(s, adUnitId);
    if (!i) i = &s.interstitials.emplace_back(Interstitial{adUnitId});
    // A loaded or showing advert is kept. A spent one loads anew, and asking again during a load
    // restarts its wait.
    if (i->state == AdState::Ready || i->state == AdState::Showing) return;
    i->state = AdState::Loading;
    i->readyAt = Now() + kLoadSeconds;
    Log::Info("MediationSdk: loading interstitial {}{}", SecretText::Tail(adUnitId),
              s.init == InitState::Done ? "" : " once initialised");
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    State* s = S();
    const Interstitial* i = s ? FindInterstitial(*s, adUnitId) : nullptr;
    return IsInitialized() && i && i->state == AdState::Ready;
}

void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                    const std::string& /*customData*/) {
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "ShowInterstitial");
    Interstitial* i = FindInterstitial(s, adUnitId);
    // This also catches a unit that was never loaded, where `i` is null, so `i` can be used
    // without a check further down.
    if (!IsInterstitialReady(adUnitId)) {
        Log::Warning("MediationSdk: interstitial {} is not ready", SecretText::Tail(adUnitId));
        MediationAdDisplayFailure failure;
        failure.adUnitId = adUnitId;
        failure.errorInfo = {kErrorAdNotReady, "the interstitial is not ready"};
        failure.adInfo.adUnitIdentifier = adUnitId;
        failure.adInfo.adFormat = "INTER";
        failure.adInfo.placement = placement;
        // Posted and not raised on the spot, so this call returns before the failure handlers run.
        // The failure is copied into the callback; `s` owns the queue that holds it, so the
        // reference stays valid.
        Post(s, 0, [&s, failure] { s.interstitialDisplayFailed.OnNext(failure); });
        return;
    }
    i->state = AdState::Showing;
    Log::Info("MediationSdk: showing interstitial {}", SecretText::Tail(adUnitId));
    MediationOverlay::ShowInterstitial("ad unit " + SecretText::Tail(adUnitId),
                                       &MediationSdk::CloseInterstitial);
    // The revenue counts at once while its event waits for the step. As it is posted at showing
    // time, it reaches subscribers ahead of the hidden event that closing posts.
    const MediationAdInfo info = Impression(s, adUnitId, "INTER", 0.012, placement);
    Post(s, 0, [&s, info] { s.interstitialRevenue.OnNext({info.adUnitIdentifier, info}); });
}

void MediationSdk::CloseInterstitial() {
    State* current = S();
    if (!current) return;
    State& s = *current;
    // More than one unit can be Showing, as the overlay replaces one unit's panel with the next
    // without changing the first one's state. One close therefore ends them all and posts a hidden
    // event for each.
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
        Post(s, 0, [&s, hidden] { s.interstitialHidden.OnNext(hidden); });
    }
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "CreateBanner");
    // Unlike a load, which waits for initialisation, an early banner is dropped and must be asked
    // for again.
    if (!IsInitialized()) {
        Log::Warning("MediationSdk: banner {} asked for before initialisation, not created",
                     SecretText::Tail(adUnitId));
        return;
    }
    if (FindBanner(s, adUnitId)) return;
    s.banners.push_back(Banner{adUnitId, position});
    Log::Info("MediationSdk: banner {} created at the {}", SecretText::Tail(adUnitId),
              PositionName(position));
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
    State* current = S();
    if (!current) return;
    Call(*current, "SetBannerBackgroundColor");
    // Only stored: the overlay gets the colour when ShowBanner runs, so it has to be set between
    // CreateBanner and ShowBanner to be seen.
    if (Banner* b = FindBanner(*current, adUnitId)) b->background = color;
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "ShowBanner");
    Banner* b = FindBanner(s, adUnitId);
    if (!b) {
        Log::Warning("MediationSdk: no banner {} to show", SecretText::Tail(adUnitId));
        return;
    }
    // The overlay adds a new strip on each call, so a banner goes to it once. Leaving here also
    // keeps the refresh time as it was.
    if (b->shown) return;
    b->shown = true;
    b->nextImpressionAt = Now();  // the first impression is counted at the next step
    ++s.version;
    MediationOverlay::ShowBanner(b->position, b->background,
                                 "Banner placeholder " + SecretText::Tail(adUnitId));
}

void MediationSdk::ShowMediationDebugger() {
    State* current = S();
    if (!current) return;
    State& s = *current;
    Call(s, "ShowMediationDebugger");
    Log::Info("MediationSdk: opening the mediation debugger");
    // Opened after the frame's updates, as the SDK presents its own screen.
    Post(s, 0, [&s] {
        // Checked when the callback runs, for two requests in one frame are both posted before
        // either opens the screen.
        if (!s.debugger) OpenDebugger(s);
    });
}

void MediationSdk::CloseMediationDebugger() {
    State* s = S();
    if (!s || !s->debugger) return;
    s->debugger = false;
    MediationOverlay::HideDebugger();
}

bool MediationSdk::interstitialShowing() {
    const State* s = S();
    if (!s) return false;
    for (const auto& i : s->interstitials)
        if (i.state == AdState::Showing) return true;
    return false;
}
bool MediationSdk::debuggerShowing() {
    const State* s = S();
    return s && s->debugger;
}
bool MediationSdk::bannerShowing(const std::string& adUnitId) {
    State* s = S();
    const Banner* b = s ? FindBanner(*s, adUnitId) : nullptr;
    return b && b->shown;
}
int MediationSdk::impressionCount() {
    const State* s = S();
    return s ? s->impressions : 0;
}
double MediationSdk::revenueTotal() {
    const State* s = S();
    return s ? s->revenue : 0.0;
}
const std::vector<std::string>& MediationSdk::calls() {
    static const std::vector<std::string> none;
    const State* s = S();
    return s ? s->calls : none;
}

// An open debugger is redrawn only when `version` moves, so a value added here must raise it when
// it changes. The key and the ad units appear by their tail alone.
std::string MediationSdk::DescribeState() {
    const State* current = S();
    if (!current) return "No engine runtime\n";
    const State& s = *current;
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
    // Four decimals, since a banner impression is worth around 0.0008 and would vanish with two.
    out += fmt::format("Impressions: {}\nRevenue: {:.4f} USD\n", s.impressions, s.revenue);
    return out;
}

}  // namespace Engine::Sdk
