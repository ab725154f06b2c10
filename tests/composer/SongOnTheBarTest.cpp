#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// Two bars at 128 BPM, the pack's loop length: the song maker's 15, 30 and 60 s are 8, 16 and
// 32 bars of it.
constexpr int64_t kLoopFrames = 180000;
constexpr int64_t kBarFrames = kLoopFrames / 2;
constexpr int kBlock = 256;

std::vector<Sound> barLoops() {
  std::vector<Sound> sounds;
  for (int n = 1; n <= 31; ++n)
    sounds.push_back(Sound{"b" + std::to_string(n), std::vector<float>(2 * kLoopFrames, 0.01f)});
  sounds.push_back(Sound{"stomp", std::vector<float>(2 * 2400, 0.3f)});
  sounds.push_back(Sound{"bd", std::vector<float>(2 * 2400, 0.2f)});
  return sounds;
}

// A sound card whose clock runs `ppm` apart from the steady clock: it takes a block whenever
// its clock has played the last, and musical time follows it.
struct FakeCard {
  AppHarness& h;
  double ppm;
  double startMs = static_cast<double>(h.platform.clock().steadyMs());
  int64_t frames = 0;
  std::array<float, kBlock * kChannels> block{};

  double framesPerMs() const { return 48 * (1 + ppm * 1e-6); }
  // The steady millisecond in which the card next takes a block.
  int64_t nextBlockMs() const {
    return static_cast<int64_t>(std::ceil(startMs + static_cast<double>(frames + kBlock) / framesPerMs()));
  }
  void playTo(double nowMs) {
    while (static_cast<double>(frames + kBlock) <= (nowMs - startMs) * framesPerMs()) {
      h.platform.mixer().render(block.data(), kBlock);
      frames += kBlock;
      h.platform.clock().sound().follow(nowMs, 1, frames, nowMs);
    }
  }
};

// An hour of the song maker on a sound card 1,000 ppm fast and on one 1,000 ppm slow: every
// pad it switches on or off comes in within one block of a bar line of the loops (where the
// steady clock's timers would have drifted 3.6 s, 38 bars of 256-frame blocks, off the bar).
TEST(SongOnTheBar, AnHourOfSongMakerOnASoundCard1000PpmApartStaysWithinABlockOfTheBar) {
  for (const double ppm : {1000.0, -1000.0}) {
    SCOPED_TRACE(ppm);
    AppHarness h(barLoops());
    h.app.random().seed(11);
    FakeCard card{h, ppm};
    HeadlessClock& clock = h.platform.clock();
    // On to the card's next block, the timers due on the way running each at its moment.
    auto step = [&] {
      h.platform.advance(std::max<int64_t>(card.nextBlockMs() - clock.steadyMs(), 1));
      card.playTo(static_cast<double>(clock.steadyMs()));
    };
    while (clock.steadyMs() < card.startMs + 2000) step();
    ASSERT_TRUE(clock.sound().following());

    h.platform.tap("songgen");
    std::array<bool, 32> sounding{};
    int changes = 0;
    int64_t worst = 0;
    const int64_t end = clock.steadyMs() + 3600 * 1000;
    while (clock.steadyMs() < end) {
      bool changed = false;
      for (const Pad& p : h.app.bank().all()) {
        changed |= sounding[static_cast<size_t>(p.number)] != !p.hup;
        sounding[static_cast<size_t>(p.number)] = !p.hup;
      }
      if (changed) {
        // What changed takes effect with the next block, where the loops stand now.
        const int64_t into = h.platform.mixer().position(h.pad(1).channel) % kBarFrames;
        const int64_t off = std::min(into, kBarFrames - into);
        ASSERT_LE(off, kBlock) << "change " << changes << " at " << clock.steadyMs() << " ms";
        worst = std::max(worst, off);
        ++changes;
      }
      step();
    }
    // Four changes a minute at least: a song pad in every 15 s, another out.
    EXPECT_GE(changes, 4 * 60);
    RecordProperty(ppm > 0 ? "worstFramesFast" : "worstFramesSlow", static_cast<int>(worst));
  }
}

}  // namespace
}  // namespace pads
