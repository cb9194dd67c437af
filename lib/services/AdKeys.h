// The identifiers the two SDKs need: the mediation SDK key, three ad-unit ids, the
// attribution app token and five event tokens. This base answers null to each; the build's
// key set (AdKeysXXX, filled from build settings) derives from it and is found at run time.
#pragma once
#include <memory>

namespace Bexlo {

class AdKeys {
public:
    AdKeys() = default;
    virtual ~AdKeys() = default;

    virtual const char* MediationSdkKey() const { return nullptr; }
    virtual const char* InterstitialAdUnitId() const { return nullptr; }
    virtual const char* RewardedAdUnitId() const { return nullptr; }
    virtual const char* BannerAdUnitId() const { return nullptr; }
    virtual const char* AttributionAppToken() const { return nullptr; }
    virtual const char* EngagementEventToken() const { return nullptr; }
    virtual const char* LevelStartEventToken() const { return nullptr; }
    virtual const char* LevelEndEventToken() const { return nullptr; }
    virtual const char* LevelLoopEventToken() const { return nullptr; }
    virtual const char* SessionStartEventToken() const { return nullptr; }

    // The build's key set: the first type derived from AdKeys, or AdKeys itself (after an
    // error line) when the build has none.
    static std::unique_ptr<AdKeys> Instantiate();

    static bool IsNullOrEmpty(const char* value) { return value == nullptr || *value == '\0'; }

private:
    template <class T>
    static std::unique_ptr<T> InstantiateDerivative();
};

}  // namespace Bexlo
