/*
 * Exercises the volume sliders from outside, through simulated pointer events on a fresh
 * AppHarness per test. Touching "vcontrol" opens the view, which has to happen before a knob can
 * be dragged, and touching "stopper" closes it and sends knobs home. Drags start from a knob's
 * centre on the screen, and the checks read the knob's y, its highlight or the rendered audio. A
 * drag moves only the knob; the pad's volume follows on the next platform frame, so the audio test
 * runs one explicitly. The finger tests place touches in CSS pixels and convert them to scene
 * units.
 */
#include <gtest/gtest.h>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// True only when all four parts are visible, so a false result means at least one is hidden, not
// that all are.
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
    // No pad has been touched yet, so this visibility does not depend on a pad being on.
    EXPECT_TRUE(p.g->visible()) << p.number;
  }
  for (const char* hidden : {"vcontrol", "covers", "logohead", "promoter2"})
    EXPECT_FALSE(h.element(hidden).visible()) << hidden;

  // The first touch switches the pad on and the second switches it off again.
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
// Returned by value, so a test that stores it before the drag measures later moves from the press
// point, not from the moving knob.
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
  // Offsets count from the press point, not from the previous move: the knob ends at 11.1 + 38.75
  // = 49.85, not 10 lower.
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 38.75);
  EXPECT_NEAR(p.knob->y(), 11.1 + 38.75, 1e-9) << "stops at the groove's bottom";
  EXPECT_NEAR(p.knob->x(), p.groove->x(), 0.01);
  h.platform.pointerUp(Scene::kMouse, at.x, at.y + 38.75);
  // Goes back to the press point, where a drag still alive would pull the knob up to 11.1 again.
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
  // Keeps the y of the previous move, so only the sideways distance can end the drag.
  h.platform.pointerMove(Scene::kMouse, at.x + 200, at.y + 5);  // off to the side
  EXPECT_EQ(h.scene().dragged(), nullptr);
  EXPECT_DOUBLE_EQ(p.dapper->opacity(), 0);
  // Back in the knob's column with the button still down: the knob must stay at 742.1 + 5 = 747.1,
  // since returning does not resume the drag.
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
  // Both fingers are down before either moves, and the second moves first, so pad 4's knob has its
  // chance to react while pad 3's is held.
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
  // Pad 13 keeps playing as the reference: once pad 12 is silent, the output must equal pad 13's
  // loop alone.
  h.touchPad(13);
  const KnobAt at = knobCentre(h.pad(12));
  h.platform.pointerDown(Scene::kMouse, at.x, at.y);
  h.platform.pointerMove(Scene::kMouse, at.x, at.y + 100);
  h.platform.pointerUp(Scene::kMouse, at.x, at.y + 100);
  h.renderLeft(512);
  EXPECT_EQ(h.pad(12).myTransform.volume, 1) << "the drag moves the knob only";
  h.platform.frame();
  EXPECT_NEAR(h.pad(12).myTransform.volume, 0, 1e-9);
  // Gives the new level 256 frames to take effect before the single sample compared below. That
  // sample is frame 512 + 256 = 768 of pad 13's loop, counting from 0.
  h.renderLeft(256);
  const std::vector<float> out = h.renderLeft(1);
  EXPECT_FLOAT_EQ(out[0], testing_support::loopValue(13, 512 + 256));
}

TEST(VolumeViewStopAll, KnobsGoHomeButPadThirtyOneKeepsItsPlace) {
  AppHarness h;
  h.touch("vcontrol");
  // Pads 1, 15, 16 and 30 cover both home heights, 11.1 and 742.1. Each knob is moved off its home
  // first, so that the return can be seen.
  for (int n : {1, 15, 16, 30, 31}) h.pad(n).knob->setY(h.pad(n).groove->y() + 20);
  // Read after the move, so the last check compares with the displaced position.
  const double knob31 = h.pad(31).knob->y();
  h.touch("stopper");
  EXPECT_DOUBLE_EQ(h.pad(1).knob->y(), 11.1);
  EXPECT_DOUBLE_EQ(h.pad(15).knob->y(), 11.1);
  EXPECT_DOUBLE_EQ(h.pad(16).knob->y(), 742.1);
  EXPECT_DOUBLE_EQ(h.pad(30).knob->y(), 742.1);
  EXPECT_DOUBLE_EQ(h.pad(31).knob->y(), knob31);
}

// The smallest common phone held across shows the 800-unit layout on 390 CSS px.
constexpr double kUnitsPerCssPixel = 800.0 / 390;

// The text in where becomes the test's name suffix, so it must be unique and hold only characters
// GoogleTest accepts in names.
struct FingerCase {
  const char* where;
  int pad;
  double dx, dy;  // CSS px from the knob's centre
};

class KnobTouchArea : public testing::TestWithParam<FingerCase> {};

// The knob is drawn 14.6 x 5.9 CSS px; a finger lands anywhere in its slider's column, also a
// little beside it, and grabs it: the knob follows the finger from where it stood.
TEST_P(KnobTouchArea, AFingerThereGrabsTheKnob) {
  AppHarness h;
  h.touch("vcontrol");
  Pad& p = h.pad(GetParam().pad);
  const KnobAt at = knobCentre(p);
  // For "beside", dx is 10 + 7.3 = 17.3 CSS px, which gives 17.3 * 800 / 390, about 35.5 scene
  // units right of the centre.
  const double x = at.x + GetParam().dx * kUnitsPerCssPixel;
  const double y = at.y + GetParam().dy * kUnitsPerCssPixel;
  const double home = p.knob->y();
  h.platform.pointerDown(1, x, y);
  // The 12 is in scene units and is not scaled, so the knob must move by exactly 12 wherever the
  // finger landed.
  h.platform.pointerMove(1, x, y + 12);
  EXPECT_NEAR(p.knob->y(), home + 12, 1e-9);
  h.platform.pointerUp(1, x, y + 12);
  EXPECT_TRUE(h.pad(GetParam().pad).hup) << "the pad under the column stays off";
}

INSTANTIATE_TEST_SUITE_P(
    VolumeView, KnobTouchArea,
    testing::Values(FingerCase{"on", 5, 0, 0}, FingerCase{"below", 5, 0, 8 + 3},
                    FingerCase{"beside", 5, 10 + 7.3, 0}, FingerCase{"above", 5, -4, -5},
                    FingerCase{"lowBeside", 5, -20, 25}, FingerCase{"bottomRowAbove", 21, 5, -15},
                    FingerCase{"bottomRowBeside", 21, -20, 10}, FingerCase{"middle", 31, 20, 30},
                    FingerCase{"lastColumn", 15, 20, 10}),
    [](const auto& c) { return std::string(c.param.where); });

TEST(VolumeViewTouch, NeighbouringColumnsSplitBetweenTheirKnobsAndThePadKeepsItsLowerPart) {
  AppHarness h;
  h.touch("vcontrol");
  // Each knob's touch area is a fingertip square at least, where no neighbour's is nearer.
  for (int n = 1; n <= 31; ++n) {
    const auto& area = h.pad(n).knob->touchArea();
    // Stops the test here when there is no area, because the lines below dereference it.
    ASSERT_TRUE(area.has_value()) << n;
    // 44 CSS px come to about 90.3 scene units.
    EXPECT_GE(area->w, 44 * kUnitsPerCssPixel) << n;
    EXPECT_GE(area->h, 44 * kUnitsPerCssPixel) << n;
    EXPECT_GE(area->y, 0) << n;
    EXPECT_LE(area->y + area->h, h.scene().height()) << n;
  }
  const Rect five = h.pad(5).knob->screenRect(), six = h.pad(6).knob->screenRect();
  // The midpoint of the gap between knob 5's right edge and knob 6's left edge; two units to
  // either side must already pick different knobs.
  const double between = (five.x + five.w + six.x) / 2, y = five.y + 20;
  EXPECT_EQ(h.scene().fingerHitTest(between - 2, y), h.pad(5).knob);
  EXPECT_EQ(h.scene().fingerHitTest(between + 2, y), h.pad(6).knob);
  // Below the column the pad is the pad's.
  const Rect pad5 = h.pad(5).happer->screenRect();
  // Ten units above the pad's bottom edge, the press must reach the pad and switch it on, leaving
  // the knob at its top.
  h.platform.pointerDown(1, pad5.x + pad5.w / 2, pad5.y + pad5.h - 10);
  h.platform.pointerUp(1, pad5.x + pad5.w / 2, pad5.y + pad5.h - 10);
  EXPECT_FALSE(h.pad(5).hup);
  EXPECT_DOUBLE_EQ(h.pad(5).knob->y(), 11.1);
}

}  // namespace
}  // namespace pads
