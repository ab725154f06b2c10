/*
 * Plays the random mix button on a composer harness and checks which pads sound afterwards. The
 * mix size is set through the radio buttons and takes effect at a frame, so each mix needs size,
 * frame and touch in that order. One test repeats this on a single harness so that every mix
 * starts from the last one's pads; the other chooses a seed whose first two draws are equal.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "composer/ComposerHarness.h"

namespace pads {
namespace {

using testing_support::ComposerHarness;

void selectMixSize(ComposerHarness& h, int size) {
  for (int k = 2; k <= 8; ++k) h.element("num" + std::to_string(k)).setSelected(k == size);
  h.platform.frame();
  ASSERT_EQ(h.app.frame().mixnum, size);
}

TEST(RandomMix, SilencesEverythingThenSwitchesOnUpToMixnumDrawsAmongPads1To30) {
  ComposerHarness h;
  std::vector<Playback> channels;
  for (const Pad& p : h.app.bank().all()) channels.push_back(p.channel);

  for (int round = 0; round < 300; ++round) {
    // Sizes run from 2 to 8 and round again: round 6 gives 8, round 7 gives 2.
    const int size = 2 + round % 7;
    selectMixSize(h, size);
    // Round 0 leaves pad 31 alone, because a touch would use up the restart that the round checks
    // below.
    if (round > 0 && h.pad(31).hup) h.touchPad(31);  // pad 31 sounding before the mix
    h.touch("randommix");

    const std::vector<int> on = h.sounding();
    ASSERT_GE(on.size(), 1u) << round;
    ASSERT_LE(on.size(), static_cast<size_t>(size)) << round;
    EXPECT_TRUE(h.pad(31).hup) << round << ": pad 31 is never drawn";
    EXPECT_NE(std::find(on.begin(), on.end(), static_cast<int>(h.app.mix().randomnumber2)),
              on.end());
    for (int n : on) {
      const Pad& p = h.pad(n);
      ASSERT_TRUE(p.starter) << n;
      ASSERT_EQ(p.myTransform.volume, 1) << n;
      ASSERT_TRUE(p.g->visible() && p.gg->visible()) << n;
      ASSERT_TRUE(p.blinker->visible()) << n;
      ASSERT_FALSE(p.blinkerstop->visible()) << n;
    }
    if (round == 0) {
      // Right after start-up: the loops were not restarted and the next touch still restarts.
      for (const Pad& p : h.app.bank().all())
        EXPECT_EQ(p.channel, channels[static_cast<size_t>(p.number - 1)]) << p.number;
      EXPECT_TRUE(h.app.bank().restarter);
      h.touchPad(31);
      EXPECT_NE(h.pad(31).channel, channels[30]) << "the first touch restarts all loops";
      EXPECT_FALSE(h.app.bank().restarter);
    }
    h.renderLeft(256);
  }
}

TEST(RandomMix, ThePadsOfARepeatedDrawComeInOnce) {
  uint64_t seed = 1;
  // The probe replays the generator's first two draws, so nothing in the harness may draw before
  // the mix.
  for (;; ++seed) {
    Random probe(seed);
    if (probe.choice(30) == probe.choice(30)) break;
  }
  ComposerHarness h(seed);
  selectMixSize(h, 2);
  h.touchPad(3);
  h.touch("randommix");
  Random probe(seed);
  const int drawn = probe.choice(30);
  EXPECT_EQ(h.sounding(), std::vector<int>{drawn});
}

}  // namespace
}  // namespace pads
