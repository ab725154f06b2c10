/*
 * Drives the whole app through AppHarness and checks what one frame update derives from the
 * current state: the mix size from the radio buttons, meter opacities from rendered audio, and pad
 * volumes from knob positions. Each test changes elements, pads or knobs first, then calls
 * platform.frame(), and only then expects the derived value. Tests that read sound also call
 * renderLeft(), which moves the loops forward, so expected samples depend on how many frames were
 * rendered before.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/SliderLevel.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::LoopOptions;
using testing_support::syntheticSounds;

// Clears all seven buttons before selecting, so an empty list leaves none selected, a state the
// tests need and a tap would not produce.
void selectOnly(AppHarness& h, std::initializer_list<int> sizes) {
  for (int k = 2; k <= 8; ++k) h.element("num" + std::to_string(k)).setSelected(false);
  for (int k : sizes) h.element("num" + std::to_string(k)).setSelected(true);
}

TEST(FrameUpdateMixSize, FollowsTheSelectedRadioButtonFromTheNextFrame) {
  AppHarness h;
  selectOnly(h, {});
  h.platform.frame();
  EXPECT_EQ(h.app.frame().mixnum, 4) << "none selected keeps the start value";

  h.element("num7").setSelected(true);
  EXPECT_EQ(h.app.frame().mixnum, 4) << "polled, not observed";
  h.platform.frame();
  EXPECT_EQ(h.app.frame().mixnum, 7);

  selectOnly(h, {});
  h.platform.frame();
  EXPECT_EQ(h.app.frame().mixnum, 7) << "keeps the last choice";

  // The layout groups them, so only one is ever selected; were several, the largest wins.
  for (int k : {3, 5}) h.element("num" + std::to_string(k)).setGroup("");
  // With the group name emptied, selecting 5 no longer deselects 3, so both are selected when the
  // frame polls them.
  selectOnly(h, {3, 5});
  h.platform.frame();
  EXPECT_EQ(h.app.frame().mixnum, 5);
}

TEST(FrameUpdateMixSize, AClickOnARadioButtonChoosesTheSize) {
  AppHarness h;
  h.platform.tap("num8");
  h.platform.frame();
  EXPECT_EQ(h.app.frame().mixnum, 8);
  EXPECT_FALSE(h.element("num4").selected());
}

TEST(FrameUpdateMeters, SilentPadsReadZeroLoudOnesAboveOne) {
  AppHarness h(syntheticSounds(LoopOptions{.loudPad = 31}));
  // Read before any pad is touched, as the reference for the check that a closed volume view
  // leaves this layer alone.
  const double laidOut = h.pad(31).g->opacity();
  h.touchPad(31);
  h.touchPad(6);
  h.renderLeft(2048);
  h.platform.frame();
  EXPECT_GT(h.pad(31).capper->opacity(), 1.0) << "0.6 on both sides: drawn fully opaque";
  // The meter adds the peaks of both sides: the ramp reaches 0.06 + 0.002047 at frame 2047, the
  // last one rendered, so the opacity is about 0.124.
  EXPECT_NEAR(h.pad(6).capper->opacity(), 2 * (0.06 + 2047e-6), 1e-3);
  for (int n = 1; n <= 30; ++n)
    if (n != 6) {
      EXPECT_EQ(h.pad(n).capper->opacity(), 0) << n;
    }
  EXPECT_EQ(h.pad(31).g->opacity(), laidOut) << "lit layers are meters only in the volume view";

  h.touch("vcontrol");
  h.platform.frame();
  EXPECT_GT(h.pad(31).g->opacity(), 1.0);
  EXPECT_EQ(h.pad(12).g->opacity(), 0);
}

TEST(FrameUpdateSliders, NoVolumeIsWrittenWhileTheViewIsClosed) {
  AppHarness h;
  h.touchPad(8);
  // Half the 38.75 travel below the groove's top at 11.1, which would give level 0.5 if the frame
  // applied it.
  h.pad(8).knob->setY(11.1 + 38.75 / 2);
  h.platform.frame();
  EXPECT_EQ(h.pad(8).myTransform.volume, 1);
}

TEST(FrameUpdateSliders, InTheOpenViewFollowingPadsTakeTheirKnobLevelFromTheNextFrame) {
  AppHarness h;
  h.touch("vcontrol");
  h.pad(8).knob->setY(11.1 + 38.75 / 2);
  h.touchPad(8);
  EXPECT_EQ(h.pad(8).myTransform.volume, 1) << "the switch-on holds until the next frame";
  h.platform.frame();
  EXPECT_DOUBLE_EQ(h.pad(8).myTransform.volume, 0.5);
  // Lets the change from 1 to 0.5 settle first; the single sample rendered next is then loop frame
  // 512 at the steady level.
  h.renderLeft(512);
  const std::vector<float> out = h.renderLeft(1);
  EXPECT_NEAR(out[0], 0.5 * testing_support::loopValue(8, 512), 1e-6);

  h.touch("syncer");  // a restarted loop plays at 1 ...
  EXPECT_FLOAT_EQ(h.renderLeft(300)[299], testing_support::loopValue(8, 299));
  h.platform.frame();  // ... until the next frame puts the knob's level back
  EXPECT_DOUBLE_EQ(h.pad(8).myTransform.volume, 0.5);
  // The loop was not restarted again, so these are its frames 300 to 599 and the last is read
  // after the level has settled.
  EXPECT_FLOAT_EQ(h.renderLeft(300)[299], 0.5f * testing_support::loopValue(8, 599));
}

TEST(FrameUpdateSliders, PadsSwitchedOnWithoutStarterIgnoreTheirKnob) {
  AppHarness h;
  h.touch("vcontrol");
  h.pad(9).hup = true;
  h.app.bank().switchVolume(h.pad(9), 1);  // as a key switches it: volume alone
  h.pad(9).hup = false;
  // A pad that followed its knob would drop to 1 - (40 - 11.1) / 38.75, about 0.25, so a volume of
  // 1 shows the knob was ignored.
  h.pad(9).knob->setY(40);
  h.platform.frame();
  EXPECT_EQ(h.pad(9).myTransform.volume, 1);
}

struct LevelCase {
  double belowTop;  // knob y minus groove y
  double level;
};

// The level is 1 - belowTop / 38.75: a quarter of the travel down gives 0.75, one travel above the
// top gives 2, and two travels below it give -1.
class SliderFormula : public testing::TestWithParam<LevelCase> {};

TEST_P(SliderFormula, IsAppliedUnclamped) {
  AppHarness h;
  h.touch("vcontrol");
  for (int n : {1, 16, 31}) {
    Pad& p = h.pad(n);
    h.touchPad(n);
    // Set relative to each pad's own groove, since grooves do not share one y and an absolute
    // position would give different levels.
    p.knob->setY(p.groove->y() + GetParam().belowTop);
  }
  h.platform.frame();
  for (int n : {1, 16, 31}) {
    EXPECT_NEAR(h.pad(n).newvolume, GetParam().level, 1e-12) << n;
    EXPECT_NEAR(h.pad(n).myTransform.volume, GetParam().level, 1e-12) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(FrameUpdate, SliderFormula,
                         testing::Values(LevelCase{0, 1}, LevelCase{38.75, 0},
                                         LevelCase{38.75 / 4, 0.75}, LevelCase{-38.75, 2},
                                         LevelCase{77.5, -1}));

// A pad whose sound has not arrived shows a faint steady meter, switched on or not; the frame
// its sound arrives the meter follows the sound again, and a pad switched on meanwhile plays.
TEST(FrameUpdateMeters, APadWhoseSoundIsComingShowsAFaintMeterUntilItArrives) {
  std::vector<Sound> sounds = syntheticSounds();
  std::vector<float> late;
  // Takes the samples out but leaves the named entry in place, so the library still knows b9 and
  // can receive its samples later.
  for (Sound& s : sounds)
    if (s.name == "b9") late = std::exchange(s.samples, {});
  AppHarness h(std::move(sounds));
  h.platform.frame();
  const double mark = h.pad(9).capper->opacity();
  EXPECT_GT(mark, 0);
  EXPECT_LT(mark, 0.5);
  EXPECT_EQ(h.pad(10).capper->opacity(), 0) << "a silent pad whose sound is here shows no meter";

  h.touchPad(9);
  h.renderLeft(4800);
  h.platform.frame();
  EXPECT_EQ(h.pad(9).capper->opacity(), mark) << "steady while its sound is away";

  SoundLibrary& library = h.platform.mixer().sounds();
  ASSERT_TRUE(library.arrive(library.id("b9"), std::move(late)));
  // The pad is not touched again: the switch-on made while its sound was away must be enough for
  // it to play now.
  h.renderLeft(4800);
  h.platform.frame();
  EXPECT_NE(h.pad(9).capper->opacity(), mark);
  EXPECT_GT(h.pad(9).capper->opacity(), 0) << "it plays";
}

}  // namespace
}  // namespace pads
