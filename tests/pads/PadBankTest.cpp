/*
 * Drives the pads by touch and checks the rendered samples against the pads' switches, visuals and
 * loop positions. Pads start silent with their loops running, so switching one on normally reveals
 * a loop already in progress. The bank's restarter flag makes the first pad touch restart all
 * loops and is then clear; touching "syncer" restarts them again. Expected output is the sum of
 * loopValue over the sounding pads at a shared loop frame, so a loop out of step or a wrongly
 * sounding pad shows up in the samples.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/AppHarness.h"
#include "support/PadOff.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::kLoopFrames;
using testing_support::LoopOptions;
using testing_support::loopValue;
using testing_support::padIsOff;
using testing_support::syntheticSounds;

// Frames a stopped playback takes to fade out; after them only the new playbacks sound.
constexpr int64_t kFadeFrames = 256;

TEST(PadBankStart, ThirtyOneSilentLoopsAllIdle) {
  AppHarness h;
  // A set drops duplicates, so 31 entries prove that no two pads share a mixer slot.
  std::set<uint32_t> slots;
  for (int n = 1; n <= kPadCount; ++n) {
    const Pad& p = h.pad(n);
    EXPECT_TRUE(p.channel.valid()) << n;
    slots.insert(p.channel.slot);
    EXPECT_EQ(p.myVolume, 0) << n;
    EXPECT_TRUE(padIsOff(p));
  }
  EXPECT_EQ(slots.size(), 31u);
  EXPECT_TRUE(h.app.bank().restarter);

  // Three whole loops wrap back to the start, leaving each position at 123: the loops advance even
  // though every sample is zero.
  const std::vector<float> out = h.renderLeft(3 * kLoopFrames + 123);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
  for (int n = 1; n <= kPadCount; ++n)
    EXPECT_EQ(h.platform.mixer().position(h.pad(n).channel), 123) << "loop " << n << " in step";
}

class ResyncBlocks : public testing::TestWithParam<int> {};

TEST_P(ResyncBlocks, StartsAll31LoopsOnOneFrameAndKeepsThemAligned) {
  const int block = GetParam();
  AppHarness h;
  h.touchPad(3);  // the first touch restarts every loop, then pad 3 sounds
  h.renderLeft(1234, block);
  h.touchPad(7);  // comes in where the loops stand
  h.renderLeft(777, block);

  h.touch("syncer");
  // Rendering begins right after the resync, so index i of the output is loop frame i modulo the
  // loop length. Forty loops give drift time to build up, and the extra 313 frames end the run
  // away from a loop boundary.
  const int64_t frames = 40 * kLoopFrames + 313;
  const std::vector<float> out = h.renderLeft(frames, block);
  for (int64_t i = kFadeFrames; i < frames; i += 97) {
    const int64_t at = i % kLoopFrames;
    ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], loopValue(3, at) + loopValue(7, at))
        << "frame " << i << ", blocks of " << block;
  }
  for (int n = 1; n <= kPadCount; ++n)
    EXPECT_EQ(h.platform.mixer().position(h.pad(n).channel), frames % kLoopFrames) << "loop " << n;
  EXPECT_FALSE(h.pad(3).hup);
  EXPECT_TRUE(h.pad(5).hup);
}

// Block size must not affect the result: 1 splits the render at every frame, 127 does not divide
// the 256-frame fade, and 4096 exceeds both warm-up renders.
INSTANTIATE_TEST_SUITE_P(PadBank, ResyncBlocks, testing::Values(1, 127, 256, 480, 4096));

// Restarts come faster than fades end (a held Space, a replayed recording): after any number
// of them the right pads sound, all 31 loops on one frame, and no start is dropped.
TEST(PadBankResync, ManyInARowLeaveThePadsSoundingInStep) {
  struct Case {
    int restarts;
    int framesBetween;  // rendered between two restarts
  };
  // With 0 frames between them, restarts pile up on one frame; 64 is shorter than the 256-frame
  // fade, so fades overlap; 300 lets each fade finish first.
  for (const Case c : {Case{5, 0}, Case{50, 0}, Case{20, 64}, Case{20, 300}}) {
    SCOPED_TRACE(testing::Message() << c.restarts << " restarts " << c.framesBetween << " apart");
    AppHarness h;
    h.touchPad(3);
    h.touchPad(7);
    h.renderLeft(1000);
    for (int r = 0; r < c.restarts; ++r) {
      h.touch("syncer");
      if (c.framesBetween > 0) h.renderLeft(c.framesBetween);
    }
    const std::vector<float> out = h.renderLeft(kLoopFrames + 500);
    for (int64_t i = kFadeFrames; i < kLoopFrames + 500; ++i) {
      // The gap is also rendered after the last restart, so the loops are already that far in.
      // With a gap of 64, output index 256 is loop frame 320.
      const int64_t at = (i + c.framesBetween) % kLoopFrames;
      ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], loopValue(3, at) + loopValue(7, at))
          << "frame " << i;
    }
    for (int n = 1; n <= kPadCount; ++n) {
      EXPECT_EQ(h.platform.mixer().position(h.pad(n).channel),
                (c.framesBetween + 500) % kLoopFrames)
          << "loop " << n;
    }
    EXPECT_EQ(h.platform.mixer().droppedStarts(), 0u);
  }
}

TEST(PadBankToggle, FirstTouchRestartsLaterTouchesComeInWhereTheLoopsStand) {
  AppHarness h;
  h.renderLeft(1000);
  const Playback before = h.pad(5).channel;
  h.touchPad(5);
  EXPECT_NE(h.pad(5).channel, before) << "the first touch restarts all loops";
  EXPECT_FALSE(h.app.bank().restarter);
  std::vector<float> out = h.renderLeft(2000);
  constexpr int kRise = Mixer::kFadeFrames;
  // The rise is linear from its first frame: frame 0 has gain 1/kRise, and frame kRise - 1 reaches
  // full gain.
  EXPECT_FLOAT_EQ(out[0], loopValue(5, 0) / kRise) << "pad 5 from its beginning, rising";
  EXPECT_FLOAT_EQ(out[kRise - 1], loopValue(5, kRise - 1)) << "at full level after the rise";
  EXPECT_FLOAT_EQ(out[1999], loopValue(5, 1999));
  EXPECT_TRUE(h.pad(5).g->visible());
  EXPECT_TRUE(h.pad(5).gg->visible());
  EXPECT_TRUE(h.pad(5).blinker->visible());
  EXPECT_FALSE(h.pad(5).blinkerstop->visible());
  EXPECT_TRUE(h.pad(5).starter);

  const Playback loop9 = h.pad(9).channel;
  h.touchPad(9);
  EXPECT_EQ(h.pad(9).channel, loop9) << "no restart";
  out = h.renderLeft(100);
  // The 2000 frames already rendered put index 99 at loop frame 2099.
  EXPECT_FLOAT_EQ(out[99], loopValue(5, 2099) + loopValue(9, 2099)) << "in step with pad 5";

  h.touchPad(5);  // switched off: silent, its loop running on
  out = h.renderLeft(500);
  EXPECT_FLOAT_EQ(out[499], loopValue(9, 2599));
  EXPECT_TRUE(h.pad(5).hup);
  EXPECT_FALSE(h.pad(5).starter);
  EXPECT_FALSE(h.pad(5).g->visible());
  EXPECT_FALSE(h.pad(5).blinker->visible());
  EXPECT_EQ(h.platform.mixer().position(h.pad(5).channel), 2600);
}

TEST(PadBankToggle, TwoFingersOnOnePadSwitchItOnAndOffAgain) {
  AppHarness h;
  const Rect r = h.element("happer4").screenRect();
  h.platform.pointerDown(1, r.x + 5, r.y + 5);
  h.platform.pointerDown(2, r.x + 10, r.y + 10);
  EXPECT_TRUE(h.pad(4).hup);
  // A pad that ignored both fingers would also be off; the cleared restarter shows that the first
  // one did switch it on.
  EXPECT_FALSE(h.app.bank().restarter);
}

TEST(PadBankToggle, PadOneParksItsKnobWhenSwitchedOff) {
  AppHarness h;
  h.touchPad(1);
  EXPECT_DOUBLE_EQ(h.pad(1).knob->y(), 11.1);
  h.touchPad(1);
  EXPECT_DOUBLE_EQ(h.pad(1).knob->y(), 32);
  h.touchPad(2);
  h.touchPad(2);
  EXPECT_DOUBLE_EQ(h.pad(2).knob->y(), 11.1) << "only pad 1 moves its knob";
}

TEST(PadBankToggle, PadThirtyOneHasNoStutterSteps) {
  AppHarness h;
  h.touchPad(31);
  EXPECT_FALSE(h.pad(31).hup);
  EXPECT_EQ(h.pad(31).blinktime, nullptr);
  for (int n = 1; n <= kStutterPadCount; ++n) EXPECT_FALSE(h.pad(n).blinker->visible()) << n;
  h.touchPad(31);
  EXPECT_TRUE(h.pad(31).hup);
}

TEST(PadBankLoopEnd, AUsedUpLoopStaysSilentUntilTheNextResync) {
  AppHarness h(syntheticSounds(LoopOptions{.shortPad = 5}));
  h.touchPad(5);  // restarts all: pad 5's one-frame loop plays its 9999 frames
  // One frame more than the 9999 the short loop lasts, so its playback has ended.
  h.renderLeft(10000);
  EXPECT_TRUE(h.platform.mixer().ended(h.pad(5).channel));
  h.platform.frame();
  EXPECT_EQ(h.pad(5).capper->opacity(), 0);

  // This touch switches the pad off and the next switches it on. The restarter was cleared by the
  // first touch, so neither revives the ended playback.
  h.touchPad(5);
  h.touchPad(5);  // on again: its volume is 1, yet nothing sounds
  EXPECT_EQ(h.pad(5).myTransform.volume, 1);
  std::vector<float> out = h.renderLeft(500);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));

  h.touch("syncer");
  out = h.renderLeft(500);
  // Pad 5's loop holds a single frame, so index 499 still carries the value of loop frame 0.
  EXPECT_FLOAT_EQ(out[499], loopValue(5, 0));
}

}  // namespace
}  // namespace pads
