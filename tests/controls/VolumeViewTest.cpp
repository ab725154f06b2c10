#include <gtest/gtest.h>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

bool sliderShown(const Pad& p) {
  return p.knob->visible() && p.groove->visible() && p.l->visible() && p.x->visible();
}

TEST(VolumeView, OpensForEveryPadAndOnlyStopAllClosesIt) {
  AppHarness h;
  EXPECT_FALSE(h.app.volumeView().open());
  for (const Pad& p : h.app.bank().all()) EXPECT_FALSE(sliderShown(p)) << p.number;

  h.touch("vcontrol");
  EXPECT_TRUE(h.app.volumeView().open());
  EXPECT_TRUE(h.app.volumeView().adis3);
  for (const Pad& p : h.app.bank().all()) {
    EXPECT_TRUE(sliderShown(p)) << p.number;
    EXPECT_TRUE(p.g->visible()) << p.number;
  }
  for (const char* hidden : {"vcontrol", "covers", "logohead", "promoter2"})
    EXPECT_FALSE(h.element(hidden).visible()) << hidden;

  h.touchPad(4);
  h.touchPad(4);
  EXPECT_FALSE(h.pad(4).g->visible()) << "a switch-off hides its lit layer in the open view";
  EXPECT_TRUE(h.app.volumeView().open());

  h.touch("stopper");
  EXPECT_FALSE(h.app.volumeView().open());
  for (const Pad& p : h.app.bank().all()) {
    EXPECT_FALSE(sliderShown(p)) << p.number;
    EXPECT_FALSE(p.g->visible()) << p.number;
  }
  for (const char* shown : {"vcontrol", "covers", "logohead", "promoter2"})
    EXPECT_TRUE(h.element(shown).visible()) << shown;
  EXPECT_TRUE(h.app.volumeView().adis3) << "stays true for the life of the app";
}

// Pointer positions inside pad 5's knob and groove.
struct KnobAt {
  double x, y;
};
KnobAt knobCentre(const Pad& p) {
  const Rect r = p.knob->screenRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST(VolumeViewDrag, TheKnobFollowsKeepingItsGrabOffsetWithinTheGroove) {
  AppHarness h;
  h.touch("vcontrol");
  Pad& p = h.pad(5);
  const KnobAt at = knobCentre(p);
  h.platform.pointerDown(Scene::kMouse, at.x, at.y);
  EXPECT_DOUBLE_EQ(p.dapper->opacity(), 1) << "highlighted under the pointer";
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 10);
  EXPECT_NEAR(p.knob->y(), 11.1 + 10, 1e-9) << "no jump to the pointer";
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 38.75);
  EXPECT_NEAR(p.knob->y(), 11.1 + 38.75, 1e-9) << "stops at the groove's bottom";
  EXPECT_NEAR(p.knob->x(), p.groove->x(), 0.01);
  h.platform.pointerUp(Scene::kMouse, at.x, at.y + 38.75);
  h.platform.pointerMove(Scene::kMouse, at.x, at.y);
  EXPECT_NEAR(p.knob->y(), 11.1 + 38.75, 1e-9) << "released: stays";
}

TEST(VolumeViewDrag, LeavingTheKnobEndsTheDragAndPutsTheHighlightOut) {
  AppHarness h;
  h.touch("vcontrol");
  Pad& p = h.pad(20);
  const KnobAt at = knobCentre(p);
  h.platform.pointerDown(Scene::kMouse, at.x, at.y);
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 5);
  EXPECT_NE(h.scene().dragged(), nullptr);
  h.platform.pointerMove(Scene::kMouse, at.x + 200, at.y + 5);  // off to the side
  EXPECT_EQ(h.scene().dragged(), nullptr);
  EXPECT_DOUBLE_EQ(p.dapper->opacity(), 0);
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 30);
  EXPECT_NEAR(p.knob->y(), 742.1 + 5, 1e-9);
  h.platform.pointerUp(Scene::kMouse, at.x, at.y + 30);
}

TEST(VolumeViewDrag, OnlyTheFirstFingerDrags) {
  AppHarness h;
  h.touch("vcontrol");
  const KnobAt first = knobCentre(h.pad(3));
  const KnobAt second = knobCentre(h.pad(4));
  h.platform.pointerDown(1, first.x, first.y);
  h.platform.pointerDown(2, second.x, second.y);
  h.platform.pointerMove(2, second.x, second.y + 20);
  h.platform.pointerMove(1, first.x, first.y + 20);
  EXPECT_NEAR(h.pad(3).knob->y(), 11.1 + 20, 1e-9);
  EXPECT_DOUBLE_EQ(h.pad(4).knob->y(), 11.1);
  EXPECT_DOUBLE_EQ(h.pad(4).dapper->opacity(), 0);
}

TEST(VolumeViewDrag, ABottomKnobSilencesItsPadFromTheNextFrame) {
  AppHarness h;
  h.touch("vcontrol");
  h.touchPad(12);
  h.touchPad(13);
  const KnobAt at = knobCentre(h.pad(12));
  h.platform.pointerDown(Scene::kMouse, at.x, at.y);
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 100);
  h.platform.pointerUp(Scene::kMouse, at.x, at.y + 100);
  h.renderLeft(512);
  EXPECT_EQ(h.pad(12).myTransform.volume, 1) << "the drag moves the knob only";
  h.platform.frame();
  EXPECT_NEAR(h.pad(12).myTransform.volume, 0, 1e-9);
  h.renderLeft(256);
  const std::vector<float> out = h.renderLeft(1);
  EXPECT_FLOAT_EQ(out[0], testing_support::loopValue(13, 512 + 256));
}

TEST(VolumeViewStopAll, KnobsGoHomeButPadThirtyOneKeepsItsPlace) {
  AppHarness h;
  h.touch("vcontrol");
  for (int n : {1, 15, 16, 30, 31}) h.pad(n).knob->setY(h.pad(n).groove->y() + 20);
  const double knob31 = h.pad(31).knob->y();
  h.touch("stopper");
  EXPECT_DOUBLE_EQ(h.pad(1).knob->y(), 11.1);
  EXPECT_DOUBLE_EQ(h.pad(15).knob->y(), 11.1);
  EXPECT_DOUBLE_EQ(h.pad(16).knob->y(), 742.1);
  EXPECT_DOUBLE_EQ(h.pad(30).knob->y(), 742.1);
  EXPECT_DOUBLE_EQ(h.pad(31).knob->y(), knob31);
}

}  // namespace
}  // namespace pads
