#include <gtest/gtest.h>

#include <random>
#include <string>

#include "composer/ComposerHarness.h"
#include "platform/shared/time/Timer.h"

namespace pads {
namespace {

using testing_support::ComposerHarness;

bool isChoice(const std::string& line) {
  return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

// The generator runs until its song re-roll ends by itself after 10,000 ticks (about 41 hours
// of virtual time), with random mixes, clicks to start it again after each mix, and touches on
// pads in between. A short block of audio is rendered after every step, as a sound card would
// take it, so the mixer's command queue is drained as it goes.
TEST(ComposerSoak, FortyOneHoursOfGeneratorWithMixesAndTouches) {
  ComposerHarness h(2026);
  SongGenerator& g = h.generator();
  std::mt19937 user(99);  // the user's whims, apart from the app's own random source
  constexpr int64_t kStepMs = 15000;
  int clicks = 0, mixes = 0, touches = 0;

  h.clickSonggen();
  ++clicks;
  while (g.songtimer().running() || h.element("songgen").visible()) {
    h.platform.advance(kStepMs);
    const unsigned whim = user() % 100;
    if (h.element("songgen").visible()) {
      h.clickSonggen();  // the song re-roll goes on from its count
      ++clicks;
    } else if (whim < 3) {
      const int size = 2 + static_cast<int>(user() % 7);
      for (int k = 2; k <= 8; ++k) h.element("num" + std::to_string(k)).setSelected(k == size);
      h.platform.frame();
      h.touch("randommix");
      ++mixes;
    } else if (whim < 20) {
      h.touchPad(1 + static_cast<int>(user() % 31));
      ++touches;
    }
    h.renderLeft(256);
    ASSERT_EQ(h.platform.mixer().droppedStarts(), 0u) << h.platform.clock().steadyMs();
    if (g.songtimer().currentCount() >= 10000 && h.element("songgen").visible()) break;
  }
  EXPECT_GT(h.platform.clock().steadyMs(), 10000 * 15000);

  // Every re-roll timer's count matches its log lines; every choice is logged and attached.
  EXPECT_EQ(g.songtimer().currentCount(), 10000);
  EXPECT_FALSE(g.songtimer().running());
  EXPECT_TRUE(g.drumtimer().running());
  EXPECT_TRUE(g.extratimer().running());
  const size_t songTicks = 10000;
  const size_t extraTicks = static_cast<size_t>(g.extratimer().currentCount());
  const size_t drumTicks = static_cast<size_t>(g.drumtimer().currentCount());
  EXPECT_EQ(h.count("gen songs 2"), songTicks);
  EXPECT_EQ(h.count("gen songs extras 2"), extraTicks);
  EXPECT_EQ(h.count("gen song 1 "), static_cast<size_t>(clicks));
  EXPECT_EQ(h.count("gen song extras 1 "), static_cast<size_t>(clicks));
  const size_t choices = songTicks + extraTicks + drumTicks + 3 * static_cast<size_t>(clicks);
  EXPECT_EQ(static_cast<size_t>(std::count_if(h.log().begin(), h.log().end(), isChoice)), choices);
  // Memory: the only thing that grows is one attached action per choice.
  size_t attached = 0;
  for (const Pad& p : h.app.bank().all())
    attached += static_cast<size_t>(p.offtimer->attachedCount());
  EXPECT_EQ(attached, choices);
  EXPECT_EQ(h.app.skins().i, 1 + 10000 % 6) << "one skin step per song tick";

  // Each pad's state agrees with itself and with what the mixer plays.
  h.renderLeft(2048);
  for (const Pad& p : h.app.bank().all()) {
    const bool on = !p.hup;
    EXPECT_EQ(p.starter, on) << p.number;
    EXPECT_EQ(p.g->visible(), on) << p.number;
    EXPECT_EQ(p.gg->visible(), on) << p.number;
    EXPECT_EQ(p.myTransform.volume, on ? 1 : 0) << p.number;
    EXPECT_EQ(h.platform.mixer().peak(p.channel).left > 0, on) << p.number;
  }
  EXPECT_EQ(h.platform.mixer().droppedStarts(), 0u);
  EXPECT_GT(mixes, 100);
  EXPECT_GT(touches, 1000);
}

}  // namespace
}  // namespace pads
