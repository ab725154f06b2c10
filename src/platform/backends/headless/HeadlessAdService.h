#pragma once

#include <string>
#include <vector>

#include "platform/ports/AdService.h"

namespace pads {

// An ad service the test scripts: whether it is available and whether the interstitial has
// arrived when asked; the test raises the dismissed and failed notifications at the moments it
// chooses (a service would raise "failed" for a banner it cannot show; here the test does).
// Without the service no banner ever shows. Every call is recorded in order ("initialise <unit>",
// "requestInterstitial <unit>", "showInterstitial", "setBannerUnit <unit>", "showBanner",
// "setBannerVisible 0|1").
class HeadlessAdService : public AdService {
 public:
  bool available() const override { return isAvailable; }
  void initialise(std::string_view unit) override { record("initialise", unit); }
  void requestInterstitial(std::string_view unit) override {
    record("requestInterstitial", unit);
    requested = true;
  }
  bool interstitialReady() const override { return requested && interstitialArrives && !shown; }
  void showInterstitial() override {
    record("showInterstitial", "");
    if (interstitialReady()) shown = true;
  }
  void onScreenDismissed(std::string name, std::function<void()> action) override {
    dismissed_.subscribe(std::move(name), std::move(action));
  }
  void setBannerUnit(std::string_view unit) override { record("setBannerUnit", unit); }
  void showBanner() override {
    record("showBanner", "");
    bannerUp = isAvailable;
    bannerVisible = isAvailable;
  }
  void setBannerVisible(bool visible) override {
    record("setBannerVisible", visible ? "1" : "0");
    if (bannerUp) bannerVisible = visible;
  }
  void onFailedToReceiveAd(std::string name, std::function<void()> action) override {
    failed_.subscribe(std::move(name), std::move(action));
  }

  // ---- The test's side: the service's notifications, each one event ----
  void dismissScreen() { dismissed_.notify(); }
  void failToReceiveAd() { failed_.notify(); }

  // Set before start-up.
  bool isAvailable = true;
  // Whether the requested interstitial has arrived by the time the app asks.
  bool interstitialArrives = true;

  std::vector<std::string> calls;
  bool requested = false;
  bool shown = false;
  bool bannerUp = false;
  bool bannerVisible = false;

 private:
  void record(const char* call, std::string_view arg) {
    calls.push_back(arg.empty() ? std::string(call) : std::string(call) + " " + std::string(arg));
  }

  AdSubscribers dismissed_;
  AdSubscribers failed_;
};

}  // namespace pads
