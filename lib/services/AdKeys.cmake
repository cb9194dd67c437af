# The SDK key set of this build (the AdKeysXXX class): one cache variable per property,
#   cmake --preset release -DDUSTDASH_ADKEYS_MediationSdkKey=... -DDUSTDASH_ADKEYS_AttributionAppToken=...
# or an untracked AdKeys.local.cmake at the top of the source tree that sets them
# (set(DUSTDASH_ADKEYS_MediationSdkKey "...")). Unset values are empty: the game then plays
# without adverts. The values never reach the sources; they are written into a header of
# the build tree only.
set(DUSTDASH_ADKEYS_PROPERTIES
  MediationSdkKey InterstitialAdUnitId RewardedAdUnitId BannerAdUnitId AttributionAppToken
  EngagementEventToken LevelStartEventToken LevelEndEventToken LevelLoopEventToken
  SessionStartEventToken)

set(adkeys_local ${CMAKE_SOURCE_DIR}/AdKeys.local.cmake)
if(EXISTS ${adkeys_local})
  include(${adkeys_local})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${adkeys_local})
endif()

foreach(property ${DUSTDASH_ADKEYS_PROPERTIES})
  set(var DUSTDASH_ADKEYS_${property})
  if(NOT DEFINED ${var})
    set(${var} "" CACHE STRING "SDK key set: ${property} (a build setting, never committed)")
  endif()
  # Keys and tokens are letters, digits, '_' and '-'; anything else would be a typo (and
  # must not break the generated header). The value itself is never printed.
  if(NOT "${${var}}" MATCHES "^[A-Za-z0-9_-]*$")
    message(FATAL_ERROR "${var}: only letters, digits, '_' and '-' are allowed in a key or token")
  endif()
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/lib/services/AdKeysValues.h.in
  ${CMAKE_BINARY_DIR}/generated/AdKeysValues.h @ONLY)
target_include_directories(lib PRIVATE ${CMAKE_BINARY_DIR}/generated)
