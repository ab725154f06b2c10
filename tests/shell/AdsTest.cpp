/*
 * Drives the whole app through its start-up on a simulated clock and checks what it asks of the ad
 * service and what is on screen afterwards. The timeline is the interstitial at 4 s, the end of
 * the intro at 4.5 s and the banner step at 12 s. A table of runs places dismissals, failures and
 * touches at chosen moments between these steps and compares the end state; the single tests after
 * it check the order of the calls and the exact moments, one millisecond before and at each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::HarnessOptions;

// The app from start-up at 0 s, before the intro has gone.
AppHarness startedAt0(bool available = true, bool arrives = true) {
  return AppHarness(HarnessOptions{available, arrives, false});
}

// Turns a time since start-up into the step the platform expects. Times must not go backwards,
// since the difference would be negative.
void advanceTo(AppHarness& h, int64_t ms) {
  h.platform.advance(ms - h.platform.clock().steadyMs());
}

// Compares whole entries, arguments included, so a call with another unit name does not count.
int count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The time is in milliseconds since start-up, not since the previous event, and a run lists its
// events in rising order because they are played as listed.
struct AdEvent {
  enum Kind { Dismiss, Fail, OpenView, StopAll };
  int64_t at;
  Kind kind;
};

struct AdRun {
  const char* name;
  bool available, arrives;
  std::vector<AdEvent> events;
  int64_t until;
  // Expected at the end.
  bool interstitialShown;
  // How often the banner is asked for in the whole run, whether or not an ad came of it.
  int bannerRequests;
  bool adis, adis2, logohead, bannerVisible, covers;
};

// The rows turn on which side of 12 s an event falls. Dismissed at 6 s, the app asks for the
// banner then and the 12 s step does not ask again: one request. Dismissed at 14 s, the 12 s step
// has already asked and the dismissal asks once more: two. A failure at 7 s after a dismissal at 6
// s makes the 12 s step ask again, also two.
const AdRun kRuns[] = {
    {"ReadyAndDismissedBefore12s",
     true,
     true,
     {{6000, AdEvent::Dismiss}},
     13000,
     true,
     1,
     true,
     true,
     false,
     true,
     true},
    {"NotReadyAt4s", true, false, {}, 13000, false, 1, true, false, false, true, true},
    {"DismissedAfter12s",
     true,
     true,
     {{14000, AdEvent::Dismiss}},
     15000,
     true,
     2,
     true,
     true,
     false,
     true,
     true},
    // The banner steps are made all the same; the service answers with a failure, which brings
    // the logo back.
    {"NoAdService", false, true, {}, 12500, false, 1, true, false, false, false, true},
    {"NoAdServiceBannerFails",
     false,
     true,
     {{12500, AdEvent::Fail}},
     13000,
     false,
     1,
     false,
     false,
     true,
     false,
     true},
    {"ViewOpenedBeforeTheBanner",
     true,
     false,
     {{5000, AdEvent::OpenView}},
     13000,
     false,
     1,
     true,
     false,
     false,
     false,
     false},
    {"ViewOpenedThenStopAll",
     true,
     false,
     {{5000, AdEvent::OpenView}, {13000, AdEvent::StopAll}},
     13500,
     false,
     1,
     true,
     false,
     false,
     true,
     true},
    {"LateDismissalWithTheViewOpen",
     true,
     true,
     {{5000, AdEvent::OpenView}, {14000, AdEvent::Dismiss}},
     15000,
     true,
     2,
     true,
     true,
     false,
     false,
     false},
    // The logo stays hidden on the dismissal path; the 12 s step asks again.
    {"FailureOnTheDismissedPathBefore12s",
     true,
     true,
     {{6000, AdEvent::Dismiss}, {7000, AdEvent::Fail}},
     13000,
     true,
     2,
     true,
     false,
     false,
     true,
     true},
    {"FailureOnTheDismissedPathOnly",
     true,
     true,
     {{6000, AdEvent::Dismiss}, {7000, AdEvent::Fail}},
     11000,
     true,
     1,
     false,
     false,
     false,
     true,
     true},
    {"FailureAfterThe12sBanner",
     true,
     false,
     {{13000, AdEvent::Fail}},
     14000,
     false,
     1,
     false,
     false,
     true,
     true,
     true},
    {"FailureAfterThe12sBannerWithTheViewOpen",
     true,
     false,
     {{5000, AdEvent::OpenView}, {13000, AdEvent::Fail}},
     14000,
     false,
     1,
     false,
     false,
     true,
     false,
     true},
    // Both reactions subscribed: one failure runs both.
    {"FailureWithBothPathsSubscribed",
     true,
     true,
     {{13000, AdEvent::Dismiss}, {14000, AdEvent::Fail}},
     15000,
     true,
     2,
     false,
     false,
     true,
     true,
     true},
    // A second dismissal asks for the banner again and hides the logo that stop-all showed.
    {"SecondDismissal",
     true,
     true,
     {{6000, AdEvent::Dismiss},
      {7000, AdEvent::Fail},
      {7500, AdEvent::StopAll},
      {8000, AdEvent::Dismiss}},
     9000,
     true,
     2,
     true,
     true,
     false,
     true,
     true},
};

class AdRuns : public ::testing::TestWithParam<AdRun> {};

// The clock is moved to each event before it is raised, so the app's own steps due up to that
// moment have already run.
TEST_P(AdRuns, EndInTheExpectedState) {
  const AdRun& run = GetParam();
  AppHarness h = startedAt0(run.available, run.arrives);
  HeadlessAdService& ads = h.platform.ads();
  for (const AdEvent& e : run.events) {
    advanceTo(h, e.at);
    switch (e.kind) {
      case AdEvent::Dismiss:
        ads.dismissScreen();
        break;
      case AdEvent::Fail:
        ads.failToReceiveAd();
        break;
      case AdEvent::OpenView:
        // Opens the volume view, which hides the banner while it is open; see the rows with
        // OpenView.
        h.touch("vcontrol");
        break;
      case AdEvent::StopAll:
        h.touch("stopper");
        break;
    }
  }
  // Lets steps after the last event still happen. FailureOnTheDismissedPathOnly stops at 11 s to
  // see the state before the 12 s step, where the row above it goes on to 13 s.
  advanceTo(h, run.until);
  EXPECT_EQ(ads.shown, run.interstitialShown);
  EXPECT_EQ(count(ads.calls, "showBanner"), run.bannerRequests);
  // The unit has to be set anew for each request, so both calls are expected equally often.
  EXPECT_EQ(count(ads.calls, "setBannerUnit house-banner"), run.bannerRequests);
  EXPECT_EQ(h.app.ads().adis, run.adis);
  // In the table this is true just where a dismissal came and no failure followed it.
  EXPECT_EQ(h.app.ads().adis2, run.adis2);
  EXPECT_EQ(h.element("logohead").visible(), run.logohead);
  EXPECT_EQ(ads.bannerVisible, run.bannerVisible);
  // Expected hidden only in the two rows where the view opened at 5 s is followed by neither a
  // stop-all nor a failure.
  EXPECT_EQ(h.element("covers").visible(), run.covers);
  // Holds for all rows alike, as the shortest run ends at 9 s, well after the intro.
  EXPECT_FALSE(h.element("intro").visible());
}

INSTANTIATE_TEST_SUITE_P(Ads, AdRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<AdRun>& run) {
                           return std::string(run.param.name);
                         });

TEST(Ads, AskTheServiceInOrderAndOfferTheInterstitialOnlyAt4s) {
  AppHarness h = startedAt0();
  HeadlessAdService& ads = h.platform.ads();
  const std::vector<std::string> atStart{"initialise house-default",
                                         "requestInterstitial house-interstitial"};
  EXPECT_EQ(ads.calls, atStart);
  advanceTo(h, 3999);
  // One millisecond early nothing may show, though the interstitial was requested at start-up.
  EXPECT_FALSE(ads.shown);
  advanceTo(h, 4000);
  EXPECT_TRUE(ads.shown);
  // Dismissed at 4 s, so the banner is asked for at once and not left to the 12 s step.
  ads.dismissScreen();
  const std::vector<std::string> afterDismissal{
      "initialise house-default", "requestInterstitial house-interstitial", "showInterstitial",
      "setBannerUnit house-banner", "showBanner"};
  EXPECT_EQ(ads.calls, afterDismissal);
  advanceTo(h, 4500);  // the intro has gone
  h.touch("stopper");
  EXPECT_EQ(ads.calls.back(), "setBannerVisible 1") << "stop-all shows the banner again";
  EXPECT_FALSE(h.element("logohead").visible());
}

TEST(Ads, WithoutTheServiceNothingIsAskedBeforeTheBanner) {
  AppHarness h = startedAt0(false);
  advanceTo(h, 11999);
  // Not even the initialise call is made. The banner step at 12 s goes ahead regardless.
  EXPECT_TRUE(h.platform.ads().calls.empty());
  advanceTo(h, 12000);
  EXPECT_EQ(h.platform.ads().calls,
            (std::vector<std::string>{"setBannerUnit house-banner", "showBanner"}));
}

// The intro covers the screen until 4.5 s; where the service is available the loops restart
// together then. Without the service the intro goes all the same, with no restart.
TEST(Ads, TheIntroGoesAt4500msAndTakesTheTouchesTillThen) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available ? "with the ad service" : "without the ad service");
    AppHarness h = startedAt0(available);
    EXPECT_TRUE(h.element("intro").visible());
    advanceTo(h, 1000);
    h.touchPad(5);
    EXPECT_TRUE(h.pad(5).hup) << "the intro takes the touch";
    // A restart gives the pad a new playback, so comparing the handle from before 4.5 s with the
    // one after it tells whether the loops were restarted.
    const Playback before = h.pad(5).channel;
    advanceTo(h, 4499);
    EXPECT_TRUE(h.element("intro").visible());
    advanceTo(h, 4500);
    EXPECT_FALSE(h.element("intro").visible());
    EXPECT_EQ(h.pad(5).channel != before, available) << "the loops restart only with the ads";
    EXPECT_TRUE(h.app.bank().restarter);
    // The same touch that the intro swallowed at 1 s now reaches the pad and clears hup.
    h.touchPad(5);
    EXPECT_FALSE(h.pad(5).hup);
  }
}

TEST(Ads, TheExitOnGoingToTheBackgroundIsArmedAt12s) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available ? "with the ad service" : "without the ad service");
    AppHarness h = startedAt0(available);
    advanceTo(h, 11999);
    // At 11999 ms going to the background has no effect. The app is brought back before 12 s, so
    // that the later exit comes from a new move to the background.
    h.platform.setInBackground(true);
    EXPECT_FALSE(h.platform.system().exitCode());
    h.platform.setInBackground(false);
    advanceTo(h, 12000);
    // Reaching 12 s only arms the exit; in the foreground the app goes on.
    EXPECT_FALSE(h.platform.system().exitCode());
    h.platform.setInBackground(true);
    EXPECT_EQ(h.platform.system().exitCode(), 0);
  }
}

}  // namespace
}  // namespace pads
