#pragma once

#include <string>

#include "platform/ports/AdService.h"

namespace pads {

class Element;
class Scene;
class Scheduler;
class SystemServices;

// How the house ad service behaves, fixed at build time.
struct HouseAdSettings {
  bool available = true;    // the service exists on this device
  bool succeed = true;      // its requests are served; otherwise each one fails
  std::string promotedApp;  // the store address of the app its ads promote
};

// An ad service of our own with no network: its ads promote one app of the maker, drawn by
// the scene from laid-out elements.
//
// - The interstitial is the full-screen panel `houseAd`, drawn over everything and taking every
//   touch and every key while it is up, as a phone's ad screen would. Its button `houseAd.get`
//   opens the promoted app's store page; its close control `houseAd.close`, or the Escape key (a
//   phone's back button) released while it is up, closes it, which is the dismissal.
// - The banner is the strip `houseBanner`, laid out in the logo's place; a click on it opens
//   the promoted app's store page.
// - An interstitial requested is ready at once (and once: showing it uses it up). Without the
//   service, or when requests are set to fail, nothing is ever ready and each interstitial or
//   banner request is answered by "failed to receive an ad".
// Notifications run as deferred calls of the scheduler, so each is an event of its own.
// App thread only.
class HouseAdService : public AdService {
 public:
  // Finds the ad elements (throws MissingElement) and connects their input.
  HouseAdService(Scene& scene, Scheduler& scheduler, SystemServices& system,
                 HouseAdSettings settings);

  bool available() const override { return settings_.available; }
  void initialise(std::string_view) override {}
  void requestInterstitial(std::string_view unit) override;
  bool interstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override;
  void onScreenDismissed(std::string name, std::function<void()> action) override {
    dismissed_.subscribe(std::move(name), std::move(action));
  }
  void setBannerUnit(std::string_view) override {}
  void showBanner() override;
  void setBannerVisible(bool visible) override;
  void onFailedToReceiveAd(std::string name, std::function<void()> action) override {
    failed_.subscribe(std::move(name), std::move(action));
  }

 private:
  bool serves() const { return settings_.available && settings_.succeed; }
  void closeInterstitial();
  void raise(const AdSubscribers& subscribers);

  Scene& scene_;
  Scheduler& scheduler_;
  SystemServices& system_;
  HouseAdSettings settings_;
  Element& interstitial_;
  Element& banner_;
  bool interstitialReady_ = false;
  bool bannerUp_ = false;
  AdSubscribers dismissed_;
  AdSubscribers failed_;
};

}  // namespace pads
