/*
 * Checks the colour button through the five skin layers and the index that tells which comes next.
 * Starting with no skin shown, each touch moves one step on, and the sixth returns to the start.
 */
#include <gtest/gtest.h>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// Joins the names of all visible skins, so two shown at once would fail the comparison as surely
// as a wrong one.
std::string shownSkins(AppHarness& h) {
  std::string shown;
  for (const char* skin : {"skingreen", "skinyellow", "skinpurple", "skinblack", "skinred"})
    if (h.element(skin).visible()) shown += std::string(shown.empty() ? "" : " ") + skin;
  return shown;
}

TEST(ColourSkins, SixTouchesGoRoundTheCycleOneSkinAtATime) {
  AppHarness h;
  EXPECT_EQ(shownSkins(h), "");
  EXPECT_EQ(h.app.skins().i, 1);
  const char* expected[] = {"skingreen", "skinyellow", "skinpurple", "skinblack", "skinred", ""};
  for (int touch = 0; touch < 6; ++touch) {
    h.touch("colorchange");
    EXPECT_EQ(shownSkins(h), expected[touch]) << "touch " << touch + 1;
    // After the first touch the index is 2, after the fifth 6, and the sixth wraps it to 1.
    EXPECT_EQ(h.app.skins().i, touch == 5 ? 1 : touch + 2);
  }
}

TEST(ColourSkins, StopAllAndResyncLeaveTheSkin) {
  AppHarness h;
  h.touch("colorchange");
  h.touch("colorchange");
  h.touch("stopper");
  h.touch("syncer");
  EXPECT_EQ(shownSkins(h), "skinyellow");
  EXPECT_EQ(h.app.skins().i, 3);
}

TEST(ColourSkins, TheSkinsLetTouchesThroughToThePads) {
  AppHarness h;
  for (int touch = 0; touch < 4; ++touch) {
    h.touch("colorchange");
    h.touchPad(6);
  }
  EXPECT_TRUE(h.pad(6).hup) << "switched on and off twice under four skins";
  EXPECT_FALSE(h.app.bank().restarter);
}

}  // namespace
}  // namespace pads
