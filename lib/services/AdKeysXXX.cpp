// The key set's values come from the header the build writes (AdKeysValues.h.in).
#include "lib/services/AdKeysXXX.h"

#include "AdKeysValues.h"
#include "lib/services/DerivedTypes.h"

// Runs during static initialization, so the entry is in the list before main and
// AdKeys::Instantiate() can create this class without naming it. This source has to be linked into
// the program for that to happen.
DD_DERIVED_TYPE(Bexlo::AdKeys, AdKeysXXX);

// Here and in the getters below, a setting left unset comes back as an empty string where the base
// class answers null. Callers test with IsNullOrEmpty, which treats the two alike.
const char* AdKeysXXX::MediationSdkKey() const {
    return AdKeysValues::MediationSdkKey;
}
const char* AdKeysXXX::InterstitialAdUnitId() const {
    return AdKeysValues::InterstitialAdUnitId;
}
const char* AdKeysXXX::RewardedAdUnitId() const {
    return AdKeysValues::RewardedAdUnitId;
}
const char* AdKeysXXX::BannerAdUnitId() const {
    return AdKeysValues::BannerAdUnitId;
}
const char* AdKeysXXX::AttributionAppToken() const {
    return AdKeysValues::AttributionAppToken;
}
const char* AdKeysXXX::EngagementEventToken() const {
    return AdKeysValues::EngagementEventToken;
}
const char* AdKeysXXX::LevelStartEventToken() const {
    return AdKeysValues::LevelStartEventToken;
}
const char* AdKeysXXX::LevelEndEventToken() const {
    return AdKeysValues::LevelEndEventToken;
}
const char* AdKeysXXX::LevelLoopEventToken() const {
    return AdKeysValues::LevelLoopEventToken;
}
const char* AdKeysXXX::SessionStartEventToken() const {
    return AdKeysValues::SessionStartEventToken;
}
