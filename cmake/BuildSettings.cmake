# The toy's build-time settings, all in one place: store identifiers, the publisher's name, web
# addresses and ad units, and how the desktop's own ad service behaves. Override any of them
# when configuring, e.g. `cmake --preset release -DLOOPPADS_PLAY_APP_ID=com.maker.toy`.
# They end up in the generated header BuildSettings.h; nothing is read at run time.

set(LOOPPADS_PLAY_APP_ID "com.example.zumblox2" CACHE STRING
  "The app's own store identifier (rate link, share links)")
set(LOOPPADS_PROMO_APP_ID "com.example.zumblox" CACHE STRING
  "Store identifier of the app's earlier edition (the promoter button)")
set(LOOPPADS_PROMO2_APP_ID "com.example.zumbloxloops" CACHE STRING
  "Store identifier of the maker's sibling app (promoter2, the desktop's house ads)")
set(LOOPPADS_PUBLISHER "Example Publisher" CACHE STRING
  "The maker's publisher name in the store (more apps link)")
set(LOOPPADS_FACEBOOK_PAGE "https://www.facebook.com/example" CACHE STRING
  "The maker's page on Facebook")
set(LOOPPADS_STORE_WEBSITE "https://play.google.com" CACHE STRING
  "The store's website: the app's store web page, and store links where no store app is installed")
set(LOOPPADS_FACEBOOK_SHARE "https://www.facebook.com/sharer.php" CACHE STRING
  "Facebook's share endpoint")
set(LOOPPADS_TWITTER_SHARE "https://twitter.com/share" CACHE STRING "Twitter's share endpoint")
set(LOOPPADS_GOOGLE_SHARE "https://plus.google.com/share" CACHE STRING "Google+'s share endpoint")
set(LOOPPADS_JAM_PAGE "https://www.example.com/zumblox2/" CACHE STRING
  "The page's own address: a shared jam is a link to it, the jam in its fragment")
set(LOOPPADS_AD_UNIT_DEFAULT "house-default" CACHE STRING
  "Ad unit given to the ad service when it starts")
set(LOOPPADS_AD_UNIT_INTERSTITIAL "house-interstitial" CACHE STRING "Interstitial ad unit")
set(LOOPPADS_AD_UNIT_BANNER "house-banner" CACHE STRING "Banner ad unit")
option(LOOPPADS_ADS_AVAILABLE "The desktop's house ad service is available" ON)
option(LOOPPADS_ADS_SUCCEED "The desktop's house ad service delivers the ads it is asked for" ON)

set(looppads_string_settings LOOPPADS_PLAY_APP_ID LOOPPADS_PROMO_APP_ID LOOPPADS_PROMO2_APP_ID
  LOOPPADS_PUBLISHER LOOPPADS_FACEBOOK_PAGE LOOPPADS_STORE_WEBSITE LOOPPADS_FACEBOOK_SHARE
  LOOPPADS_TWITTER_SHARE LOOPPADS_GOOGLE_SHARE LOOPPADS_JAM_PAGE LOOPPADS_AD_UNIT_DEFAULT
  LOOPPADS_AD_UNIT_INTERSTITIAL LOOPPADS_AD_UNIT_BANNER)
# Values become C++ string literals and addresses: each is checked for what it may hold.
include(${CMAKE_CURRENT_LIST_DIR}/CheckSettings.cmake)
looppads_check_settings()
foreach(setting LOOPPADS_ADS_AVAILABLE LOOPPADS_ADS_SUCCEED)
  if(${setting})
    set(${setting}_VALUE true)
  else()
    set(${setting}_VALUE false)
  endif()
endforeach()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY CONTENT [[
#pragma once
// Generated from cmake/BuildSettings.cmake; change the settings there or when configuring.

namespace pads::settings {

inline constexpr const char* kPlayAppId = "@LOOPPADS_PLAY_APP_ID@";
inline constexpr const char* kPromoAppId = "@LOOPPADS_PROMO_APP_ID@";
inline constexpr const char* kPromo2AppId = "@LOOPPADS_PROMO2_APP_ID@";
inline constexpr const char* kPublisher = "@LOOPPADS_PUBLISHER@";
inline constexpr const char* kFacebookPage = "@LOOPPADS_FACEBOOK_PAGE@";
inline constexpr const char* kStoreWebsite = "@LOOPPADS_STORE_WEBSITE@";
inline constexpr const char* kFacebookShare = "@LOOPPADS_FACEBOOK_SHARE@";
inline constexpr const char* kTwitterShare = "@LOOPPADS_TWITTER_SHARE@";
inline constexpr const char* kGoogleShare = "@LOOPPADS_GOOGLE_SHARE@";
inline constexpr const char* kJamPage = "@LOOPPADS_JAM_PAGE@";
inline constexpr const char* kAdUnitDefault = "@LOOPPADS_AD_UNIT_DEFAULT@";
inline constexpr const char* kAdUnitInterstitial = "@LOOPPADS_AD_UNIT_INTERSTITIAL@";
inline constexpr const char* kAdUnitBanner = "@LOOPPADS_AD_UNIT_BANNER@";
inline constexpr bool kAdsAvailable = @LOOPPADS_ADS_AVAILABLE_VALUE@;
inline constexpr bool kAdsSucceed = @LOOPPADS_ADS_SUCCEED_VALUE@;

}  // namespace pads::settings
]])

# One interface target for every part of the program that reads a setting.
add_library(build_settings INTERFACE)
target_include_directories(build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
