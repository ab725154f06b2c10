/*
 * Drives the house ad service on the loaded layout, with a headless system that records the
 * addresses it is asked to open. Ads appear as elements of the layout's scene, and taps and keys
 * go in through that same scene. Dismissals and failures come back through the scheduler, so the
 * tests look at the counters both before and after advancing it.
 */
#include "platform/shared/ads/HouseAdService.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessServices.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {
namespace {

constexpr const char* kPromoted = "market://details?id=com.maker.loops";

// The house ads on the real layout, with the notifications counted.
struct HouseAds {
  explicit HouseAds(bool available = true, bool succeed = true)
      : ads(*layout.scene, scheduler, system, HouseAdSettings{available, succeed, kPromoted}) {
    ads.onScreenDismissed("count", [this] { ++dismissed; });
    // Same label as the handler above, and the first one stays: a dismissal adds 1. Replacing it
    // would give 100, and keeping both 101.
    ads.onScreenDismissed("count", [this] { dismissed += 100; });  // kept once
    ads.onFailedToReceiveAd("count", [this] { ++failed; });
  }
  Element& element(const char* name) { return layout.scene->require(name); }
  void tap(const char* name) {
    const Rect r = element(name).screenRect();
    layout.scene->pointerDown(Scene::kMouse, r.x + r.w / 2, r.y + r.h / 2);
    layout.scene->pointerUp(Scene::kMouse, r.x + r.w / 2, r.y + r.h / 2);
  }
  // The ad closes on the key's release, so no key press is sent first.
  void escape() { layout.scene->keyUp(KeyEvent{27, 27}); }
  void nextEvents() { scheduler.advanceTo(scheduler.now() + 1); }

  // The order of these members matters: ads is built from the scene, the scheduler and the system,
  // so they must come before it, and it is destroyed ahead of them.
  Layout layout = loadLayout(LOOPPADS_LAYOUT);
  Scheduler scheduler;
  HeadlessSystemServices system;
  HouseAdService ads;
  int dismissed = 0;
  int failed = 0;
};

TEST(HouseAds, TheInterstitialShowsOnceAndItsClosingIsTheDismissal) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "closed by Escape" : "closed by its control");
    HouseAds h;
    EXPECT_FALSE(h.element("houseAd").visible());
    EXPECT_FALSE(h.ads.interstitialReady());
    h.ads.requestInterstitial("unit");
    EXPECT_TRUE(h.ads.interstitialReady());
    h.ads.showInterstitial();
    EXPECT_TRUE(h.element("houseAd").visible());
    EXPECT_FALSE(h.ads.interstitialReady()) << "shown once";

    int appKeys = 0;
    // Connected while the ad is up, so the handler has to stay silent although it is the newest
    // one.
    h.layout.scene->connectKey(Scene::KeyEventKind::Up, "app", [&](const KeyEvent&) { ++appKeys; });
    h.layout.scene->keyUp(KeyEvent{65, 'a'});
    EXPECT_EQ(appKeys, 0) << "the ad screen holds the keys";
    h.tap("houseAd.get");
    ASSERT_EQ(h.system.opened.size(), 1u);
    EXPECT_EQ(h.system.opened[0].address, kPromoted);
    EXPECT_TRUE(h.element("houseAd").visible()) << "the store page opens behind it";

    if (byEscape)
      h.escape();
    else
      h.tap("houseAd.close");
    EXPECT_FALSE(h.element("houseAd").visible());
    h.layout.scene->keyUp(KeyEvent{65, 'a'});
    // In the Escape round this also shows that the closing key itself never reached the app, or
    // the count would be 2.
    EXPECT_EQ(appKeys, 1) << "the keys are given back";
    EXPECT_EQ(h.dismissed, 0) << "the notification is an event of its own";
    h.nextEvents();
    EXPECT_EQ(h.dismissed, 1);
    h.escape();  // nothing up: nothing to dismiss
    // The one request was used up by the first showing, so this shows nothing and, as the last
    // check tells, does not count as a failure either.
    h.ads.showInterstitial();
    h.nextEvents();
    EXPECT_EQ(h.dismissed, 1);
    EXPECT_FALSE(h.element("houseAd").visible());
    EXPECT_EQ(h.failed, 0);
  }
}

TEST(HouseAds, TheBannerTakesTheLogosPlaceAndHidesWithoutGoing) {
  HouseAds h;
  h.ads.setBannerVisible(true);
  EXPECT_FALSE(h.element("houseBanner").visible()) << "no banner up yet";
  h.ads.setBannerUnit("unit");
  h.ads.showBanner();
  EXPECT_TRUE(h.element("houseBanner").visible());
  h.ads.setBannerVisible(false);
  EXPECT_FALSE(h.element("houseBanner").visible());
  // Hiding kept the banner: it comes back without another showBanner(), and the tap below still
  // opens the address.
  h.ads.setBannerVisible(true);
  h.element("intro").setVisible(false);  // as the app does at 4.5 s
  h.tap("houseBanner");
  ASSERT_EQ(h.system.opened.size(), 1u);
  EXPECT_EQ(h.system.opened[0].address, kPromoted);
  h.nextEvents();
  EXPECT_EQ(h.failed, 0);
}

TEST(HouseAds, WithoutTheServiceOrWhenFailingEveryRequestFails) {
  for (const auto& [available, succeed] : {std::pair{false, true}, std::pair{true, false}}) {
    SCOPED_TRACE(available ? "failing" : "not available");
    HouseAds h(available, succeed);
    EXPECT_EQ(h.ads.available(), available);
    h.ads.requestInterstitial("unit");
    EXPECT_FALSE(h.ads.interstitialReady());
    h.ads.showInterstitial();
    EXPECT_FALSE(h.element("houseAd").visible());
    h.ads.showBanner();
    h.ads.setBannerVisible(true);
    EXPECT_FALSE(h.element("houseBanner").visible());
    EXPECT_EQ(h.failed, 0);
    h.nextEvents();
    // One failure for the interstitial request and one for the banner; showing an interstitial
    // that is not ready adds none.
    EXPECT_EQ(h.failed, 2);
  }
}

}  // namespace
}  // namespace pads
