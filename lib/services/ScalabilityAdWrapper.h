// Stands between the game and the two outside SDKs: starts the ad-mediation SDK and the
// attribution SDK on its own, sends the session-start event and a periodic engagement
// event, makes the banner once the mediation SDK is ready, runs an optional interstitial
// cycle, forwards every ad revenue to attribution, sends level events for a level flow, and
// opens the mediation debugger when its hidden command matches. It is made once per process
// by the launcher and survives scene loads.
#pragma once
#include <memory>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Script.h"
#include "lib/services/AdKeys.h"

namespace Engine::Sdk {
struct MediationSdkConfiguration;
struct MediationAdInfo;
struct MediationErrorInfo;
}  // namespace Engine::Sdk

namespace Bexlo {

class HiddenCommand;

class ScalabilityAdWrapper : public Engine::Script {
public:
    Engine::Ref<HiddenCommand> hiddenCommand;  // designers: the command on this object
    float engagementEventInterval = 30;        // seconds of game time
    bool showInterstitial = false;             // designers: the interstitial cycle
    bool bannerInitComplete = false;           // the banner exists, or none is wanted
    bool mediationSdkInitComplete = false;     // the ad SDK is ready, or was skipped
    std::unique_ptr<AdKeys> adKeys;            // looked up at start-up
    float time = 0;                            // towards the next engagement event
    bool playingInterstitial = false;          // an interstitial is on screen
    bool startCalled = false;                  // the start-up sequence has run

    // Each runs the start-up first when it has not run yet.
    void SendAttributionEvent(const char* token);
    void OnLevelStart();
    void OnLevelEnd(bool justLooped = false);
    // Shows a ready interstitial and waits for it to close; run it on this wrapper
    // (StartRoutine). Without `showInterstitial` it logs an error and ends.
    Engine::Routine CoShowInterstitial();

    ~ScalabilityAdWrapper() override;

protected:
    void Start() override;
    void Update() override;

private:
    void StartUp();
    void OpenDebugger();
    void OnMediationSdkInitialized(const Engine::Sdk::MediationSdkConfiguration& configuration);
    void OnRevenuePaid(const std::string& adUnitId, const Engine::Sdk::MediationAdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId,
                              const Engine::Sdk::MediationAdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId,
                                     const Engine::Sdk::MediationErrorInfo& error,
                                     const Engine::Sdk::MediationAdInfo& info);
    void OnInterstitialEnd();

    DD_FIELDS(ScalabilityAdWrapper)
};

}  // namespace Bexlo
