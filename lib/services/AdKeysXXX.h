// This build's key set. Its values are build settings, never part of the sources: CMake's
// DUSTDASH_ADKEYS_<property> cache variables, or an untracked AdKeys.local.cmake at the top
// of the source tree (see README). Unset values are empty strings.
#pragma once
#include "lib/services/AdKeys.h"

class AdKeysXXX : public Bexlo::AdKeys {
public:
    const char* MediationSdkKey() const override;
    const char* InterstitialAdUnitId() const override;
    const char* RewardedAdUnitId() const override;
    const char* BannerAdUnitId() const override;
    const char* AttributionAppToken() const override;
    const char* EngagementEventToken() const override;
    const char* LevelStartEventToken() const override;
    const char* LevelEndEventToken() const override;
    const char* LevelLoopEventToken() const override;
    const char* SessionStartEventToken() const override;
};
