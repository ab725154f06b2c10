#pragma once

#include <string>

namespace pads {

class AdService;
class Element;
class PadBank;
class Scene;
class Scheduler;
class SystemServices;
class Timer;
class VolumeView;

// The ad units the app asks the ad service for.
struct AdUnits {
  std::string defaultUnit, interstitial, banner;
  static AdUnits fromBuild();
};

// The ads and the intro picture. At start-up an interstitial is requested (where the service
// is available) and offered 4 s later; the intro picture goes half a second after that, and the
// loops restart together. The banner comes when the interstitial is dismissed or at 12 s,
// whichever applies; while none is up the logo stands in its place. The 12 s step also arms
// the exit on going to the background.
//
// Where the service is missing the intro still goes at 4.5 s (it covers the whole screen and
// would otherwise never go), with no restart of the loops.
// App thread only.
class Ads {
 public:
  // Finds logohead, covers and intro (throws MissingElement).
  Ads(Scene& scene, Scheduler& scheduler, AdService& ads, SystemServices& system, PadBank& bank,
      VolumeView& view, AdUnits units);

  // A banner has been requested and no failure has been reported since.
  bool adis = false;
  // The banner was requested on the dismissal path and no failure has been reported there
  // since; while true, the 12 s step requests none.
  bool adis2 = false;
  // (`adis3`, the volume view has been opened, is the view's own: VolumeView::adis3.)

  // Start-up, in its order: the three flags false; the service started, the interstitial
  // requested and its timer started (or, without the service, the intro's own timer); later
  // the banner timer.
  void clearFlags();
  void startInterstitial();
  void startBannerTimer();

  // Stop-all's step: the banner shown again while one is up, else the logo.
  void showBannerOrLogo();
  // Opening the volume view: the banner hidden while one is up.
  void hideBannerForView();

  void showinterstitial();
  void introend();
  void onScreenDismissed();
  void onFailedReceiveAd2();
  void showbanner();
  void onFailedReceiveAd();
  void exitonbackground();

 private:
  void hideIntro();
  void requestBanner();

  Scheduler& scheduler_;
  AdService& ads_;
  SystemServices& system_;
  PadBank& bank_;
  VolumeView& view_;
  AdUnits units_;
  Element& logohead_;
  Element& covers_;
  Element& intro_;
  Timer* interstitialtimer_ = nullptr;
  Timer* bannertimer_ = nullptr;
  Timer* introtimer_ = nullptr;
};

}  // namespace pads
