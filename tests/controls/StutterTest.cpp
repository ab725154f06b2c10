#include <gtest/gtest.h>

#include "controls/SliderLevel.h"
#include "controls/Stutter.h"
#include "platform/shared/time/Timer.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// A pad switched on by touch with the stutter buttons revealed.
struct StutterHarness : AppHarness {
  explicit StutterHarness(int pad) : n(pad) {
    touchPad(n);
    touch("studderControl");
  }
  Pad& p() { return pad(n); }
  std::string blinker() { return "studderHold.blinker" + std::to_string(n); }
  std::string blinkerstop() { return "studderHold.blinkerstop" + std::to_string(n); }
  // Presses a button with a second finger while the first rests elsewhere: a touch-begin
  // without any mouse event.
  void secondFinger(const std::string& button) {
    const auto [fx, fy] = emptySpot();
    platform.pointerDown(1, fx, fy);
    const Rect r = element(button).screenRect();
    platform.pointerDown(2, r.x + r.w / 2, r.y + r.h / 2);
    platform.pointerUp(2, r.x + r.w / 2, r.y + r.h / 2);
    platform.pointerUp(1, fx, fy);
  }
  // Presses a stutter button the way its pad's buttons answer.
  void press(const std::string& button) {
    if (Stutter::profile(n).event == PointerEvent::Click)
      platform.tap(button);
    else
      secondFinger(button);
  }
  int n;
};

struct StutterCase {
  int pad;
  bool onClick;  // the buttons answer a click of the first finger, else any touch-begin
  int delayMs;
  double top;
  double low;
};

class StutterTable : public testing::TestWithParam<StutterCase> {};

TEST_P(StutterTable, FlipsBetweenTopAndLowOnEveryTick) {
  const StutterCase c = GetParam();
  StutterHarness h(c.pad);
  Pad& p = h.p();
  EXPECT_EQ(p.blinktime->delayMs(), c.delayMs);
  EXPECT_EQ(p.blinktime->repeatCount(), 1000);

  h.secondFinger(h.blinker());
  EXPECT_EQ(p.blinktime->running(), !c.onClick) << "a touch-begin of a later finger";
  if (c.onClick) h.platform.tap(h.blinker());
  ASSERT_TRUE(p.blinktime->running());
  EXPECT_FALSE(p.blinker->visible());
  EXPECT_TRUE(p.blinkerstop->visible());

  h.platform.advance(c.delayMs - 1);
  EXPECT_DOUBLE_EQ(p.knob->y(), c.top);
  h.platform.advance(1);
  EXPECT_DOUBLE_EQ(p.knob->y(), c.low) << "the knob at the top counts as at the top";
  EXPECT_DOUBLE_EQ(p.myTransform.volume, 1 - (c.low - c.top) / kSliderTravel);
  h.platform.advance(c.delayMs);
  EXPECT_DOUBLE_EQ(p.knob->y(), c.top);
  EXPECT_DOUBLE_EQ(p.myTransform.volume, 1);
  EXPECT_EQ(p.blinktime->currentCount(), 2);

  // Stopped after an odd number of ticks: the knob goes home and the pad is loud again.
  h.platform.advance(c.delayMs);
  if (c.onClick)
    h.platform.tap(h.blinkerstop());
  else
    h.secondFinger(h.blinkerstop());
  EXPECT_FALSE(p.blinktime->running());
  EXPECT_EQ(p.blinktime->currentCount(), 0);
  EXPECT_DOUBLE_EQ(p.knob->y(), c.top);
  EXPECT_DOUBLE_EQ(p.myTransform.volume, 1);
  EXPECT_TRUE(p.blinker->visible());
  EXPECT_FALSE(p.blinkerstop->visible());
}

INSTANTIATE_TEST_SUITE_P(Stutter, StutterTable,
                         testing::Values(StutterCase{1, true, 100, 11.1, 49},
                                         StutterCase{2, false, 100, 11.1, 42},
                                         StutterCase{9, true, 100, 11.1, 49},
                                         StutterCase{15, true, 100, 11.1, 49},
                                         StutterCase{16, false, 100, 742.1, 780.1},
                                         StutterCase{29, false, 100, 742.1, 780.1},
                                         StutterCase{30, false, 30, 742.1, 780.1}),
                         [](const auto& tp) { return "Pad" + std::to_string(tp.param.pad); });

// Whatever tick the stutter stops on, a lit pad goes on at its knob's top level, heard from the
// next block, with the volume view open (whose frame update follows the knobs) or closed
// (where nothing else would set the level).
TEST(Stutter, StopPlaysALitPadAtItsTopLevelWhateverTheLastTick) {
  for (int pad : {9, 19}) {
    for (int ticks : {1, 2, 3}) {
      for (bool viewOpen : {false, true}) {
        SCOPED_TRACE("pad " + std::to_string(pad) + ", " + std::to_string(ticks) + " ticks, view " +
                     (viewOpen ? "open" : "closed"));
        StutterHarness h(pad);
        if (viewOpen) h.touch("vcontrol");
        h.press(h.blinker());
        h.platform.advance(100 * ticks);
        h.renderLeft(1024);
        ASSERT_EQ(h.p().myTransform.volume < 0.5, ticks % 2 == 1) << "the tick's level";

        h.press(h.blinkerstop());
        ASSERT_FALSE(h.p().blinktime->running());
        EXPECT_DOUBLE_EQ(h.p().myTransform.volume, 1);
        EXPECT_DOUBLE_EQ(h.p().newvolume, 1);
        h.renderLeft(1024);
        EXPECT_GE(h.platform.mixer().peak(h.p().channel).left,
                  testing_support::loopValue(pad, 0));
        h.platform.advance(1000);  // the stutter's timer does not come back
        EXPECT_DOUBLE_EQ(h.p().myTransform.volume, 1);
      }
    }
  }
}

// A pad silenced by the key that darkens every pad keeps its stutter buttons, but its stop
// button brings no sound back.
TEST(Stutter, StopLeavesAPadSilencedByTheKeyboardSilent) {
  StutterHarness h(19);
  h.press(h.blinker());
  h.platform.advance(100);
  h.platform.keyDown({13, 13});  // Enter
  ASSERT_FALSE(h.p().starter);
  ASSERT_TRUE(h.p().blinkerstop->visible());
  h.press(h.blinkerstop());
  ASSERT_FALSE(h.p().blinktime->running());
  EXPECT_EQ(h.p().myTransform.volume, 0);
  h.renderLeft(1024);
  EXPECT_EQ(h.platform.mixer().peak(h.p().channel).left, 0);
}

TEST(Stutter, AKnobBelowTheThresholdGoesToTheTopFirst) {
  for (auto [pad, knobY, after] : {std::tuple{5, 11.21, 11.1}, std::tuple{5, 11.2, 49.0},
                                   std::tuple{20, 742.11, 742.1}, std::tuple{20, 760.0, 742.1}}) {
    StutterHarness h(pad);
    h.p().knob->setY(knobY);
    h.app.stutter().blinkme(pad);
    h.platform.advance(100);
    EXPECT_DOUBLE_EQ(h.p().knob->y(), after) << "pad " << pad << " from " << knobY;
  }
}

TEST(Stutter, ASwitchOffKeepsTheCountAndAStartGoesOnFromIt) {
  StutterHarness h(7);
  h.platform.tap(h.blinker());
  h.platform.advance(300);
  h.touchPad(7);  // off: timer stopped, both buttons hidden, knob where the stutter left it
  EXPECT_FALSE(h.p().blinktime->running());
  EXPECT_EQ(h.p().blinktime->currentCount(), 3);
  EXPECT_DOUBLE_EQ(h.p().knob->y(), 49);
  EXPECT_FALSE(h.p().blinker->visible());
  EXPECT_FALSE(h.p().blinkerstop->visible());
  h.touchPad(7);
  EXPECT_TRUE(h.p().blinker->visible());
  h.platform.tap(h.blinker());
  h.platform.advance(100);
  EXPECT_EQ(h.p().blinktime->currentCount(), 4);
}

TEST(Stutter, WithoutStarterTheTicksCountButChangeNothing) {
  StutterHarness h(10);
  h.platform.tap(h.blinker());
  h.p().starter = false;  // as after the key that silences every pad
  h.platform.advance(500);
  EXPECT_EQ(h.p().blinktime->currentCount(), 5);
  EXPECT_DOUBLE_EQ(h.p().knob->y(), 11.1);
  EXPECT_EQ(h.p().myTransform.volume, 1);
}

TEST(Stutter, ARunOutStutterStaysAndAFreshStartRunsAgain) {
  StutterHarness h(30);
  h.secondFinger(h.blinker());
  h.platform.advance(30 * 1000 + 500);
  EXPECT_FALSE(h.p().blinktime->running());
  EXPECT_EQ(h.p().blinktime->currentCount(), 1000);
  EXPECT_DOUBLE_EQ(h.p().knob->y(), 742.1) << "an even number of flips ends at the top";
  EXPECT_TRUE(h.p().blinkerstop->visible());

  h.touchPad(30);  // ended by a switch-off instead of its stop button: the count stays 1000
  h.touchPad(30);
  h.secondFinger(h.blinker());
  h.platform.advance(30);
  EXPECT_EQ(h.p().blinktime->currentCount(), 1);
  EXPECT_DOUBLE_EQ(h.p().knob->y(), 780.1);
}

TEST(Stutter, StopAllEndsItAtOnceAndHidesTheButtons) {
  StutterHarness h(3);
  h.platform.tap(h.blinker());
  h.platform.advance(100);
  h.touch("stopper");
  EXPECT_FALSE(h.p().blinktime->running());
  EXPECT_EQ(h.p().blinktime->currentCount(), 0);
  EXPECT_DOUBLE_EQ(h.p().knob->y(), 11.1);
  EXPECT_FALSE(h.element("studderHold").visible());
  EXPECT_FALSE(h.p().blinkerstop->visible());
}

TEST(Stutter, TheStutterControlRevealsAndHidesTheButtons) {
  AppHarness h;
  EXPECT_FALSE(h.element("studderHold").visible());
  h.touch("studderControl");
  EXPECT_TRUE(h.element("studderHold").visible());
  h.touch("studderControl");
  EXPECT_FALSE(h.element("studderHold").visible());
}

}  // namespace
}  // namespace pads
