/*
 * Checks the two ways to silence the whole app, a touch on stopper and a direct call of stoppa,
 * both from the busy state that BusyApp builds. Either way the pads must be idle and the output
 * silent, which expectAllIdleAndSilent checks. Beyond that they differ: stopper also restarts the
 * loops, closes the views and sets restarter, while stoppa leaves those alone.
 */
#include <gtest/gtest.h>

#include "platform/shared/time/Timer.h"
#include "support/AppHarness.h"
#include "support/PadOff.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::loopValue;
using testing_support::padIsOff;

// Pads 3 and 17 on, pad 3 stuttering, the volume view open with knobs moved; loops advanced.
struct BusyApp : AppHarness {
  BusyApp() {
    touchPad(3);
    touchPad(17);
    // The stutter panel has to be open before blinker3 in it is tapped. The stoppa test counts on
    // this panel and the volume view both still being open.
    touch("studderControl");
    platform.tap("studderHold.blinker3");
    platform.advance(100);
    touch("vcontrol");
    pad(17).knob->setY(760);
    pad(31).knob->setY(pad(31).groove->y() + 9);
    renderLeft(3000);
  }
};

void expectAllIdleAndSilent(BusyApp& h) {
  for (const Pad& p : h.app.bank().all()) {
    EXPECT_TRUE(padIsOff(p));
    if (p.hasStutter()) {
      EXPECT_FALSE(p.blinker->visible()) << p.number;
      EXPECT_FALSE(p.blinkerstop->visible()) << p.number;
      EXPECT_FALSE(p.blinktime->running()) << p.number;
      EXPECT_EQ(p.blinktime->currentCount(), 0) << p.number;
      EXPECT_DOUBLE_EQ(p.knob->y(), knobHomeY(p.number)) << p.number;
    }
  }
  // Moves the loops on by 1000 frames, which the callers count in when they check positions. The
  // first 256 frames are skipped because a fade-out may still sound there.
  const std::vector<float> out = h.renderLeft(1000);
  for (size_t i = 256; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(StopAll, ResetsEverythingAndRestartsTheLoops) {
  BusyApp h;
  const double knob31 = h.pad(31).knob->y();
  const Playback before = h.pad(5).channel;
  h.touch("stopper");
  expectAllIdleAndSilent(h);
  EXPECT_NE(h.pad(5).channel, before) << "all loops restarted";
  EXPECT_EQ(h.platform.mixer().position(h.pad(5).channel), 1000);
  EXPECT_TRUE(h.app.bank().restarter);
  EXPECT_FALSE(h.app.volumeView().open());
  EXPECT_FALSE(h.element("studderHold").visible());
  EXPECT_TRUE(h.element("logohead").visible());
  EXPECT_DOUBLE_EQ(h.pad(31).knob->y(), knob31);

  h.renderLeft(700);
  h.touchPad(9);  // the next touch restarts the loops again
  EXPECT_FALSE(h.app.bank().restarter);
  const std::vector<float> out = h.renderLeft(Mixer::kFadeFrames);
  // The fade-in gives the first frame 1/kFadeFrames of full gain and the last all of it.
  EXPECT_FLOAT_EQ(out[0], loopValue(9, 0) / Mixer::kFadeFrames) << "rising from the start";
  EXPECT_FLOAT_EQ(out.back(), loopValue(9, Mixer::kFadeFrames - 1));
}

TEST(StopAll, SilenceAllLeavesTheLoopsTheScreenAndTheRestartAlone) {
  BusyApp h;
  const Playback before = h.pad(5).channel;
  const int64_t position = h.platform.mixer().position(before);
  h.app.stoppa();
  h.platform.mixer().commit();
  expectAllIdleAndSilent(h);
  EXPECT_EQ(h.pad(5).channel, before) << "the loops run on";
  EXPECT_EQ(h.platform.mixer().position(before), (position + 1000) % 4800);
  EXPECT_FALSE(h.app.bank().restarter) << "untouched";
  EXPECT_TRUE(h.app.volumeView().open()) << "the view stays open";
  EXPECT_TRUE(h.element("studderHold").visible());

  const Playback loop9 = h.pad(9).channel;
  h.touchPad(9);  // comes in where the loops stand, no restart
  EXPECT_EQ(h.pad(9).channel, loop9);
  // The silence check took 1000 frames and this takes 300, so the next frame is position + 1300,
  // wrapped at the loop's 4800.
  h.renderLeft(300);
  EXPECT_FLOAT_EQ(h.renderLeft(1)[0], loopValue(9, (position + 1300) % 4800));
}

TEST(StopAll, StopperTouchedTwiceGivesTheSameState) {
  BusyApp h;
  h.touch("stopper");
  h.touch("stopper");
  expectAllIdleAndSilent(h);
  EXPECT_TRUE(h.app.bank().restarter);
}

}  // namespace
}  // namespace pads
