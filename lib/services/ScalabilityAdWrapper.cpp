// The wrapper's start-up, per-frame update, events and interstitial cycle.
#include "lib/services/ScalabilityAdWrapper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/MediationSdk.h"
#include "lib/services/HiddenCommand.h"

namespace Bexlo {

using Engine::Sdk::AttributionSdk;
using Engine::Sdk::MediationSdk;

DD_COMPONENT(ScalabilityAdWrapper) {
    f.Field("hiddenCommand", &ScalabilityAdWrapper::hiddenCommand);
    f.Field("engagementEventInterval", &ScalabilityAdWrapper::engagementEventInterval);
    f.Field("showInterstitial", &ScalabilityAdWrapper::showInterstitial);
}

namespace {
// The base AdKeys answers null for each value, and building a std::string from a null pointer is
// undefined; null becomes the empty string here.
std::string Str(const char* s) {
    return s ? std::string(s) : std::string();
}
}  // namespace

ScalabilityAdWrapper::~ScalabilityAdWrapper() = default;

void ScalabilityAdWrapper::Start() {
    StartUp();
}

// Runs one time, from Start() or earlier from the first event, level or interstitial call. The
// flag goes up before any work because the session-start event at the end passes through
// SendAttributionEvent, which would otherwise call StartUp again without end.
void ScalabilityAdWrapper::StartUp() {
    if (startCalled) return;
    startCalled = true;

    // The command keeps the action and may outlive this wrapper, so the action holds a Ref and
    // tests it before use.
    if (HiddenCommand* command = hiddenCommand.get())
        command->SetOnMatch([self = Engine::Ref<ScalabilityAdWrapper>(this)] {
            if (self) self->OpenDebugger();
        });
    else
        Engine::Log::Error(
            "ScalabilityAdWrapper: hiddenCommand is not set; the debugger cannot be opened");

    adKeys = AdKeys::Instantiate();

    // Without a key InitializeSdk is not called here, so no initialized event would raise the
    // flag; it is raised by hand.
    if (AdKeys::IsNullOrEmpty(adKeys->MediationSdkKey())) {
        mediationSdkInitComplete = true;
        Engine::Log::Error("No MediationSDK Key. Iniialization Skipped.");
    } else {
        mediationSdkInitComplete = false;
        // The handlers are in place before InitializeSdk, so an event raised during that call
        // finds them. They capture a plain `this`, which is why each subscription is tied to the
        // wrapper with AddTo(*this).
        MediationSdk::OnSdkInitializedEvent()
            .Subscribe([this](const auto& c) { OnMediationSdkInitialized(c); })
            .AddTo(*this);
        auto revenue = [this](const Engine::Sdk::MediationAdEvent& e) {
            OnRevenuePaid(e.adUnitId, e.adInfo);
        };
        MediationSdk::OnInterstitialAdRevenuePaidEvent().Subscribe(revenue).AddTo(*this);
        MediationSdk::OnRewardedAdRevenuePaidEvent().Subscribe(revenue).AddTo(*this);
        MediationSdk::OnBannerAdRevenuePaidEvent().Subscribe(revenue).AddTo(*this);
        MediationSdk::SetSdkKey(adKeys->MediationSdkKey());
        MediationSdk::InitializeSdk();
    }

    // Both ways an interstitial can end lead to OnInterstitialEnd, which loads the next one; the
    // load below starts that cycle.
    if (showInterstitial && !AdKeys::IsNullOrEmpty(adKeys->InterstitialAdUnitId())) {
        MediationSdk::OnInterstitialHiddenEvent()
            .Subscribe([this](const Engine::Sdk::MediationAdEvent& e) {
                OnInterstitialHidden(e.adUnitId, e.adInfo);
            })
            .AddTo(*this);
        MediationSdk::OnInterstitialAdFailedToDisplayEvent()
            .Subscribe([this](const Engine::Sdk::MediationAdDisplayFailure& e) {
                OnInterstitialDisplayFailed(e.adUnitId, e.errorInfo, e.adInfo);
            })
            .AddTo(*this);
        MediationSdk::LoadInterstitial(adKeys->InterstitialAdUnitId());
    }

    // With no banner wanted, the raised flag makes Update() skip its banner branch at the first
    // test.
    if (AdKeys::IsNullOrEmpty(adKeys->BannerAdUnitId())) bannerInitComplete = true;

    AttributionSdk::Start(Engine::Sdk::AttributionConfig(
        Str(adKeys->AttributionAppToken()), Engine::Sdk::AttributionEnvironment::Production));

    SendAttributionEvent(adKeys->SessionStartEventToken());
}

void ScalabilityAdWrapper::OnMediationSdkInitialized(
    const Engine::Sdk::MediationSdkConfiguration& /*configuration*/) {
    mediationSdkInitComplete = true;
}

void ScalabilityAdWrapper::OpenDebugger() {
    if (mediationSdkInitComplete) MediationSdk::ShowMediationDebugger();
}

void ScalabilityAdWrapper::Update() {
    // Tested each frame because the SDK may become ready some time after InitializeSdk returns.
    // The flag limits the creation to one time.
    if (!bannerInitComplete && MediationSdk::IsInitialized() &&
        !AdKeys::IsNullOrEmpty(adKeys->BannerAdUnitId())) {
        bannerInitComplete = true;
        const std::string unit = adKeys->BannerAdUnitId();
        MediationSdk::CreateBanner(unit, Engine::Sdk::BannerPosition::BottomCenter);
        MediationSdk::SetBannerBackgroundColor(unit, Engine::Color{1.f, 1.f, 1.f, 0.8f});
        MediationSdk::ShowBanner(unit);
    }

    time += Engine::Time::deltaTime();
    // Subtracting the interval instead of zeroing keeps the overshoot: with 30, a total of 30.02
    // leaves 0.02 towards the next event. One frame sends at most one event, so a total of 65
    // sends one now and another on the next frame.
    if (time >= engagementEventInterval) {
        SendAttributionEvent(adKeys->EngagementEventToken());
        time -= engagementEventInterval;
    }
}

void ScalabilityAdWrapper::SendAttributionEvent(const char* token) {
    if (!startCalled) StartUp();
    if (AdKeys::IsNullOrEmpty(token)) return;
    AttributionSdk::TrackEvent(Engine::Sdk::AttributionEvent(token));
}

void ScalabilityAdWrapper::OnLevelStart() {
    // Needed although SendAttributionEvent makes the same check: the argument reads adKeys before
    // that method is entered, and adKeys is null until StartUp has run.
    if (!startCalled) StartUp();
    SendAttributionEvent(adKeys->LevelStartEventToken());
}

void ScalabilityAdWrapper::OnLevelEnd(bool justLooped) {
    if (!startCalled) StartUp();
    SendAttributionEvent(adKeys->LevelEndEventToken());
    // A loop is reported in addition to the level's end, not in place of it.
    if (justLooped) SendAttributionEvent(adKeys->LevelLoopEventToken());
}

Engine::Routine ScalabilityAdWrapper::CoShowInterstitial() {
    // The frame holds a reference, not only `this`: the wait ends if the wrapper goes.
    const Engine::Ref<ScalabilityAdWrapper> self(this);
    if (!startCalled) StartUp();
    if (!showInterstitial) {
        // A level flow that runs the cycle without the designers' switch is a set-up fault:
        // reported, and the routine ends without showing anything.
        Engine::Log::Error(
            "ScalabiliryAdWrapper.CoShowInterstitial: enable 'showInterstitial' flag.");
        co_return;
    }
    const std::string unit = Str(adKeys->InterstitialAdUnitId());
    if (MediationSdk::IsInitialized() && MediationSdk::IsInterstitialReady(unit)) {
        // Raised before the show call: an end event delivered inside that call then clears it,
        // while raising it afterwards would leave the wait below without an end. When no
        // interstitial is ready the flag is not raised here.
        playingInterstitial = true;
        MediationSdk::ShowInterstitial(unit);
    }
    while (self && self->playingInterstitial) co_await Engine::NextFrame{};
}

void ScalabilityAdWrapper::OnInterstitialHidden(const std::string& /*adUnitId*/,
                                                const Engine::Sdk::MediationAdInfo& /*info*/) {
    OnInterstitialEnd();
}

void ScalabilityAdWrapper::OnInterstitialDisplayFailed(
    const std::string& /*adUnitId*/, const Engine::Sdk::MediationErrorInfo& /*error*/,
    const Engine::Sdk::MediationAdInfo& /*info*/) {
    OnInterstitialEnd();
}

// Reached after a failed display as well as after a normal close, so in both cases the next
// interstitial is requested and the routine waiting on playingInterstitial is let go.
void ScalabilityAdWrapper::OnInterstitialEnd() {
    MediationSdk::LoadInterstitial(Str(adKeys->InterstitialAdUnitId()));
    playingInterstitial = false;
}

void ScalabilityAdWrapper::OnRevenuePaid(const std::string& /*adUnitId*/,
                                         const Engine::Sdk::MediationAdInfo& info) {
    // Serves interstitial, rewarded and banner revenue alike. The amount is passed on unconverted,
    // as US dollars.
    Engine::Sdk::AttributionAdRevenue record(AttributionSdk::kSourceAdMediation);
    record.SetRevenue(info.revenue, "USD");
    record.adRevenueNetwork = info.networkName;
    record.adRevenueUnit = info.adUnitIdentifier;
    record.adRevenuePlacement = info.placement;
    AttributionSdk::TrackAdRevenue(record);
}

}  // namespace Bexlo
