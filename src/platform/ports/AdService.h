#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pads {

// A mobile ad service with an interstitial and a banner, as the app uses it.
//
// - Every call returns at once, whether or not the service is available; on a device without
//   it the calls do nothing but what their comments promise for that case.
// - The notifications (an ad screen dismissed, an ad failed to arrive) never run inside a call
//   of this interface: they arrive later as events of their own on the app thread, one at a
//   time, between other handlers. A subscription made while a notification runs applies from
//   the next one.
// - Subscribers of one notification run in the order in which they subscribed; subscribing a
//   name again keeps the first subscription, so it still runs once. Nothing is unsubscribed.
// App thread only.
class AdService {
 public:
  virtual ~AdService() = default;

  // Whether this device has the service; fixed for the program's life.
  virtual bool available() const = 0;
  virtual void initialise(std::string_view defaultUnit) = 0;
  // Requests an interstitial for `unit`, not to be shown when it arrives. A request that
  // cannot be served raises "failed to receive an ad".
  virtual void requestInterstitial(std::string_view unit) = 0;
  // Whether a requested interstitial has arrived and has not been shown yet.
  virtual bool interstitialReady() const = 0;
  // Shows the ready interstitial full screen over the app; nothing when none is ready. The
  // user's closing it raises "an ad screen has been dismissed".
  virtual void showInterstitial() = 0;
  virtual void onScreenDismissed(std::string name, std::function<void()> action) = 0;

  virtual void setBannerUnit(std::string_view unit) = 0;
  // Shows a banner of the size that adapts to the screen width, centred at the top edge (the
  // layout marks the place), visible, replacing one already up. A banner that cannot be served
  // (no service, no ad) raises "failed to receive an ad" instead.
  virtual void showBanner() = 0;
  // Hides the banner or shows it again without removing it; nothing while no banner is up.
  virtual void setBannerVisible(bool visible) = 0;
  virtual void onFailedToReceiveAd(std::string name, std::function<void()> action) = 0;
};

// The subscribers of one notification of an ad service, kept as the contract above says.
class AdSubscribers {
 public:
  void subscribe(std::string name, std::function<void()> action) {
    const bool known = std::any_of(subscribers_.begin(), subscribers_.end(),
                                   [&](const Subscriber& s) { return s.name == name; });
    if (!known) subscribers_.push_back({std::move(name), std::move(action)});
  }
  // Runs the subscribers present now, in order; those added meanwhile run from the next time.
  void notify() const {
    const std::vector<Subscriber> now = subscribers_;
    for (const Subscriber& s : now) s.action();
  }

 private:
  struct Subscriber {
    std::string name;
    std::function<void()> action;
  };
  std::vector<Subscriber> subscribers_;
};

}  // namespace pads
