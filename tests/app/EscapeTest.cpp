#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/shared/ads/HouseAdService.h"
#include "platform/backends/headless/HeadlessPlatform.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

// The app with the house ads of the desktop and the page, whose interstitial Escape closes.
struct WithHouseAds {
  HeadlessPlatform platform{loadLayout(LOOPPADS_LAYOUT).scene};
  bool soundsAdded = [this] {
    for (Sound& s : testing_support::syntheticSounds()) platform.mixer().sounds().add(std::move(s));
    return true;
  }();
  HouseAdService ads{platform.scene(), platform.scheduler(), platform.system(),
                     HouseAdSettings{true, true, "market://details?id=com.maker.loops"}};
  Services services{platform.scene(), platform.scheduler(), platform.mixer(), platform.clock(),
                    platform.log(),   platform.system(),    ads,
                    platform.midi()};
  App app{services, MidiMap{}};
};

// Escape (a phone's Back) closes the interstitial and is no key played: the recording stays
// empty, its light dark, and no pad sounds; a key released after it is recorded as usual.
TEST(Escape, ClosesTheInterstitialAndIsNoKeyPlayed) {
  WithHouseAds h;
  h.platform.start([&] { h.app.startup(); });
  h.platform.advance(4000);
  Element& ad = h.platform.scene().require("houseAd");
  ASSERT_TRUE(ad.visible());
  const KeyEvent escape{27, 27};
  h.platform.keyDown(escape);
  h.platform.keyUp(escape);
  h.platform.advance(1000);
  EXPECT_FALSE(ad.visible());
  EXPECT_TRUE(h.app.recorder().items.empty());
  EXPECT_EQ(h.platform.scene().require("rec").opacity(), 0);
  EXPECT_FALSE(h.platform.scene().require("playarray").visible());
  for (const Pad& p : h.app.bank().all()) EXPECT_TRUE(p.hup) << p.number;
  // A key played after it is recorded as usual.
  h.platform.keyDown(KeyEvent{65, 97});
  h.platform.keyUp(KeyEvent{65, 97});
  EXPECT_EQ(h.app.recorder().items.size(), 1u);
}

}  // namespace
}  // namespace pads
