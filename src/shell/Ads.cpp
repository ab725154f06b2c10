/*
 * Start-up runs as a chain of one-shot timers and ad service callbacks: the interstitial's moment
 * leads to the end of the intro, and its dismissal to a banner request that the 12 s step then
 * need not repeat. The flags adis and adis2 carry the outcome from step to step, and
 * showBannerOrLogo reads adis to choose what to show. Each callback captures this, so the object
 * must still exist whenever a timer or the service calls back.
 */
#include "shell/Ads.h"

#include "BuildSettings.h"
#include "controls/VolumeView.h"
#include "pads/PadBank.h"
#include "platform/ports/AdService.h"
#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {
namespace {

constexpr int64_t kInterstitialDelayMs = 4000;
constexpr int64_t kIntroDelayMs = 500;  // after the interstitial's moment
constexpr int64_t kBannerDelayMs = 12000;

}  // namespace

AdUnits AdUnits::fromBuild() {
  return AdUnits{settings::kAdUnitDefault, settings::kAdUnitInterstitial, settings::kAdUnitBanner};
}

Ads::Ads(Scene& scene, Scheduler& scheduler, AdService& ads, SystemServices& system, PadBank& bank,
         VolumeView& view, AdUnits units)
    : scheduler_(scheduler),
      ads_(ads),
      system_(system),
      bank_(bank),
      view_(view),
      units_(std::move(units)),
      logohead_(scene.require("logohead")),
      covers_(scene.require("covers")),
      intro_(scene.require("intro")) {}

void Ads::clearFlags() {
  adis = false;
  adis2 = false;
  view_.adis3 = false;
}

void Ads::startInterstitial() {
  if (!ads_.available()) {
    // Nothing else would ever take the intro away.
    introtimer_ = &scheduler_.createTimer(kInterstitialDelayMs + kIntroDelayMs, 1);
    introtimer_->onTick("hideIntro", [this] { hideIntro(); });
    introtimer_->start();
    return;
  }
  ads_.initialise(units_.defaultUnit);
  ads_.requestInterstitial(units_.interstitial);
  // The wait is fixed and not tied to the ad's arrival; showinterstitial checks at its end whether
  // one is ready.
  interstitialtimer_ = &scheduler_.createTimer(kInterstitialDelayMs, 1);
  interstitialtimer_->onTick("showinterstitial", [this] { showinterstitial(); });
  interstitialtimer_->start();
}

void Ads::startBannerTimer() {
  bannertimer_ = &scheduler_.createTimer(kBannerDelayMs, 1);
  bannertimer_->onTick("showbanner", [this] { showbanner(); });
  bannertimer_->start();
}

void Ads::showBannerOrLogo() {
  if (adis)
    ads_.setBannerVisible(true);
  else
    logohead_.setVisible(true);
}

void Ads::hideBannerForView() {
  if (adis) ads_.setBannerVisible(false);
}

void Ads::showinterstitial() {
  if (ads_.interstitialReady()) {
    ads_.showInterstitial();
    ads_.onScreenDismissed("onScreenDismissed", [this] { onScreenDismissed(); });
  }
  // Started whether or not an ad was shown, so the intro goes at 4000 + 500 = 4500 ms either way.
  introtimer_ = &scheduler_.createTimer(kIntroDelayMs, 1);
  introtimer_->onTick("introend", [this] { introend(); });
  introtimer_->start();
}

void Ads::hideIntro() {
  intro_.setVisible(false);
}

void Ads::introend() {
  hideIntro();
  bank_.resync();
}

void Ads::requestBanner() {
  ads_.setBannerUnit(units_.banner);
  ads_.showBanner();
  // Once the volume view has been opened the banner is still requested but kept hidden; adis stays
  // true, so showBannerOrLogo can bring it up later.
  if (view_.adis3) ads_.setBannerVisible(false);
}

void Ads::onScreenDismissed() {
  adis = true;
  adis2 = true;
  logohead_.setVisible(false);
  requestBanner();
  ads_.onFailedToReceiveAd("onFailedReceiveAd2", [this] { onFailedReceiveAd2(); });
}

// Clearing adis2 reopens the way for the 12 s step: if the failure comes at 8 s, showbanner finds
// adis2 false and requests the banner again.
void Ads::onFailedReceiveAd2() {
  adis = false;
  adis2 = false;
}

void Ads::showbanner() {
  if (!adis2) {
    logohead_.setVisible(false);
    adis = true;
    requestBanner();
    ads_.onFailedToReceiveAd("onFailedReceiveAd", [this] { onFailedReceiveAd(); });
  }
  // Outside the condition, so the exit is armed even when the dismissal path has already requested
  // the banner.
  system_.onBackground([this] { exitonbackground(); });
}

void Ads::onFailedReceiveAd() {
  adis = false;
  logohead_.setVisible(true);
  covers_.setVisible(true);
}

void Ads::exitonbackground() {
  system_.exit(0);
}

}  // namespace pads
