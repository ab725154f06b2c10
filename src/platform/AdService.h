#pragma once

#include <functional>
#include <string_view>

namespace pads {

// A mobile ad service with an interstitial and a banner. Its notifications arrive as events on
// the app thread, one at a time, between other handlers. App thread only.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool available() const = 0;
  virtual void initialise(std::string_view defaultUnit) = 0;
  // Requests an interstitial for `unit`, not to be shown when it arrives.
  virtual void requestInterstitial(std::string_view unit) = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  // Subscribes to "an ad screen has been dismissed". Subscribing the same name again keeps one.
  virtual void onScreenDismissed(std::string_view name, std::function<void()> action) = 0;
  virtual void setBannerUnit(std::string_view unit) = 0;
  // Shows a banner of the size that adapts to the screen width, centred at the top edge.
  virtual void showBanner() = 0;
  // Hides or shows the banner again without removing it.
  virtual void setBannerVisible(bool visible) = 0;
  // Subscribes to "failed to receive an ad". Subscribing the same name again keeps one.
  virtual void onFailedToReceiveAd(std::string_view name, std::function<void()> action) = 0;
};

}  // namespace pads
