/*
 * Shows the program's own advertisements, a full-screen one and a banner, as elements already
 * present in the scene. An interstitial is requested first and shown later, and its closing is
 * reported to the dismissed subscribers; a request or banner that cannot be served goes to the
 * failed ones. Both reports go through the scheduler, so they arrive after the call that caused
 * them has returned.
 */
#include "platform/shared/ads/HouseAdService.h"

#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {
namespace {

constexpr int kEscapeKeyCode = 27;
constexpr const char* kBackKey = "houseAdBack";

}  // namespace

HouseAdService::HouseAdService(Scene& scene, Scheduler& scheduler, SystemServices& system,
                               HouseAdSettings settings)
    : scene_(scene),
      scheduler_(scheduler),
      system_(system),
      settings_(std::move(settings)),
      interstitial_(scene.require("houseAd")),
      banner_(scene.require("houseBanner")) {
  interstitial_.setVisible(false);
  banner_.setVisible(false);
  auto openPromoted = [this] { system_.openAddress(settings_.promotedApp, true); };
  scene.require("houseAd.get").connect(PointerEvent::Click, "houseAdGet", openPromoted);
  scene.require("houseAd.close").connect(PointerEvent::Click, "houseAdClose", [this] {
    closeInterstitial();
  });
  banner_.connect(PointerEvent::Click, "houseBannerOpen", openPromoted);
  // The name matches the one showInterstitial() passes to holdKeys(), so the two must change
  // together.
  scene.connectKey(Scene::KeyEventKind::Up, kBackKey, [this](const KeyEvent& key) {
    if (key.keyCode == kEscapeKeyCode) closeInterstitial();
  });
}

void HouseAdService::requestInterstitial(std::string_view) {
  if (serves())
    interstitialReady_ = true;
  else
    raise(failed_);
}

void HouseAdService::showInterstitial() {
  if (!interstitialReady_) return;
  // One request allows one showing; another needs a new request.
  interstitialReady_ = false;
  interstitial_.setVisible(true);
  scene_.holdKeys(kBackKey);
}

void HouseAdService::closeInterstitial() {
  // Escape can arrive with no advertisement up. Stopping here keeps the keys from being released,
  // and a dismissal reported, without a showing.
  if (!interstitial_.visible()) return;
  interstitial_.setVisible(false);
  scene_.releaseKeys();
  raise(dismissed_);
}

void HouseAdService::showBanner() {
  if (!serves()) {
    raise(failed_);
    return;
  }
  bannerUp_ = true;
  banner_.setVisible(true);
}

void HouseAdService::setBannerVisible(bool visible) {
  // Does nothing until showBanner() has succeeded, so a banner that was refused cannot be made to
  // appear this way.
  if (bannerUp_) banner_.setVisible(visible);
}

void HouseAdService::raise(const AdSubscribers& subscribers) {
  // The subscribers are captured by reference, so the list must still exist when the deferred call
  // runs.
  scheduler_.defer(0, [&subscribers] { subscribers.notify(); });
}

}  // namespace pads
