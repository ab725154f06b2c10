#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/shared/audio/Limiter.h"
#include "platform/backends/soundfile/SoundFolder.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

#ifdef LOOPPADS_SOUND_PACK

constexpr int kBlockFrames = 256;  // what a sound card takes at a time
constexpr int64_t kRunFrames = int64_t{10} * 60 * kSampleRate;
constexpr int64_t kWindowFrames = int64_t{5} * kSampleRate;

// The default pack at 1/8 of its level. A power of two scales every sample, every volume and
// every sum exactly, so that played this way the mix stays under the limiter's threshold and
// comes out unlimited, and eight times it is the real pack's mix bit for bit: the test runs a
// limiter of its own over that and sees what the limiter takes away.
constexpr float kQuiet = 0.125f;

const std::vector<Sound>& quietPack() {
  static const std::vector<Sound> quiet = [] {
    std::vector<Sound> scaled = loadSoundFolder(LOOPPADS_SOUND_PACK, App::soundNames());
    for (Sound& s : scaled) {
      for (float& x : s.samples) x *= kQuiet;
    }
    return scaled;
  }();
  return quiet;
}

double decibels(double power) {
  return 10 * std::log10(power);
}

struct SongRun {
  int switches = 0;
  int64_t worstFramesFromBarLine = 0;
  std::vector<double> windowRmsDb;  // per 5 s, of what is heard
  double meanGainReductionDb = 0;   // over every 256-frame block that sounds
  float quietPeak = 0;
};

// Clicks SONG and plays ten minutes as a sound card would: one block at a time, the clock
// moved on to the moment each block starts, so every timer's switch is heard from the first
// block after its moment. A switch is any change of a pad's volume; where it falls is read
// from the mixer: the frame of the pad's loop at the start of the block that plays it.
SongRun playSong(uint64_t seed) {
  AppHarness h(quietPack());
  h.app.random().seed(seed);
  const int64_t loopFrames = quietPack().front().frames();
  const int64_t barFrames = loopFrames / 2;  // the pack's loops are two bars

  SongRun run;
  std::vector<double> volumes(kPadCount + 1, 0);
  std::vector<float> heard(kBlockFrames * kChannels);
  Limiter limiter;
  double windowPower = 0, gainReductionSum = 0;
  int64_t soundingBlocks = 0;

  h.platform.tap("songgen");
  const int64_t startMs = h.platform.clock().steadyMs();
  for (int64_t frame = 0; frame < kRunFrames; frame += kBlockFrames) {
    h.platform.advance(startMs + frame * 1000 / kSampleRate - h.platform.clock().steadyMs());
    for (const Pad& p : h.app.bank().all()) {
      if (p.myTransform.volume == volumes[static_cast<size_t>(p.number)]) continue;
      volumes[static_cast<size_t>(p.number)] = p.myTransform.volume;
      const int64_t intoBar = h.platform.mixer().position(p.channel) % barFrames;
      run.worstFramesFromBarLine =
          std::max(run.worstFramesFromBarLine, std::min(intoBar, barFrames - intoBar));
      ++run.switches;
    }

    const std::vector<float> quiet = h.platform.render(kBlockFrames, kBlockFrames);
    double unlimitedPower = 0, heardPower = 0;
    for (size_t i = 0; i < quiet.size(); ++i) {
      run.quietPeak = std::max(run.quietPeak, std::abs(quiet[i]));
      heard[i] = quiet[i] / kQuiet;
      unlimitedPower += static_cast<double>(heard[i]) * heard[i];
    }
    limiter.process(heard.data(), kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i) {
      const double power = static_cast<double>(heard[2 * i]) * heard[2 * i] +
                           static_cast<double>(heard[2 * i + 1]) * heard[2 * i + 1];
      heardPower += power;
      windowPower += power;
      if ((frame + i + 1) % kWindowFrames == 0) {
        run.windowRmsDb.push_back(decibels(windowPower / (kWindowFrames * kChannels)));
        windowPower = 0;
      }
    }
    if (heardPower > 0) {
      gainReductionSum += decibels(unlimitedPower / heardPower);
      ++soundingBlocks;
    }
  }
  run.meanGainReductionDb = soundingBlocks ? gainReductionSum / soundingBlocks : 0;
  return run;
}

// Ten minutes of the song maker on the default pack, for a few seeds: every pad it switches
// (picks and auto-offs) comes in or goes out on a bar line, within the block that carries it;
// the level stays within a 6 dB band from one 5 s stretch to the next, whichever pads it picks;
// and the master limiter takes less than 1 dB off on average, so the mix is not squashed.
TEST(SongMakerOnThePack, TenMinutesOnTheBarLinesWithinOneLevelBandAndBarelyLimited) {
  for (uint64_t seed : {7u, 2026u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SongRun run = playSong(seed);
    ASSERT_LT(run.quietPeak, Limiter::kThreshold) << "the scaled pack was limited after all";
    EXPECT_GT(run.switches, 100);
    EXPECT_LT(run.worstFramesFromBarLine, kBlockFrames);
    ASSERT_EQ(run.windowRmsDb.size(), 120u);
    const auto [quietest, loudest] =
        std::minmax_element(run.windowRmsDb.begin(), run.windowRmsDb.end());
    EXPECT_LE(*loudest - *quietest, 6.0) << "from " << *quietest << " to " << *loudest << " dBFS";
    EXPECT_LT(run.meanGainReductionDb, 1.0);
    std::printf("seed %llu: %d switches, worst %lld frames from a bar line; RMS per 5 s %.1f to "
                "%.1f dBFS; limiter's mean gain reduction %.2f dB\n",
                static_cast<unsigned long long>(seed), run.switches,
                static_cast<long long>(run.worstFramesFromBarLine), *quietest, *loudest,
                run.meanGainReductionDb);
  }
}

#else

TEST(SongMakerOnThePack, TenMinutesOnTheBarLinesWithinOneLevelBandAndBarelyLimited) {
  GTEST_SKIP() << "built without LOOPPADS_SOUND_PACK, the folder of the default pack";
}

#endif

}  // namespace
}  // namespace pads
