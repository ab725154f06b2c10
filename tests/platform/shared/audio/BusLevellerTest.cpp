#include "platform/shared/audio/BusLeveller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/shared/audio/Limiter.h"
#include "platform/shared/audio/Sound.h"

namespace pads {
namespace {

constexpr int kBlock = 256;
constexpr int64_t kBeat = kSampleRate * 60 / 128;

// Eight kicks in phase on every beat: a 60 Hz burst of 120 ms at `peak`, then a quiet tone,
// `seconds` long.
std::vector<float> kicks(double peak, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kSampleRate) * 2);
  for (size_t f = 0; f < out.size() / 2; ++f) {
    const int64_t into = static_cast<int64_t>(f) % kBeat;
    const double t = static_cast<double>(into) / kSampleRate;
    const double x = into < kSampleRate * 12 / 100 ? peak * std::exp(-t * 20) * std::sin(2 * M_PI * 60 * t)
                                                  : 0.05 * std::sin(2 * M_PI * 440 * t);
    out[2 * f] = out[2 * f + 1] = static_cast<float>(x);
  }
  return out;
}

// Levels (and, with a limiter, limits) `samples` in blocks; returns the leveller's gain after
// each block.
std::vector<float> run(BusLeveller& leveller, std::vector<float>& samples, Limiter* limiter = nullptr) {
  std::vector<float> gains;
  for (size_t at = 0; at + 2 * kBlock <= samples.size(); at += 2 * kBlock) {
    leveller.process(samples.data() + at, kBlock);
    if (limiter) limiter->process(samples.data() + at, kBlock);
    gains.push_back(leveller.gain());
  }
  return gains;
}

TEST(BusLeveller, PassesAMixWithinItsTargetBitForBit) {
  std::vector<float> quiet = kicks(BusLeveller::kTarget, 10);
  const std::vector<float> before = quiet;
  BusLeveller leveller;
  run(leveller, quiet);
  EXPECT_EQ(quiet, before);
}

// Kicks 10 dB over full scale on every beat: the gain comes down within the first beat and
// then holds still, beat after beat, with the peaks at the target; the limiter after it has
// little left to do, and the output stays within full scale.
TEST(BusLeveller, HoldsALoudGrooveAtOneGain) {
  std::vector<float> mix = kicks(3.2, 20);
  float peak = 0;  // about +9.5 dBFS
  for (float x : mix) peak = std::max(peak, std::fabs(x));
  BusLeveller leveller;
  Limiter limiter;
  const std::vector<float> gains = run(leveller, mix, &limiter);
  const auto settled = gains.begin() + kBeat / kBlock;
  const auto [lo, hi] = std::minmax_element(settled, gains.end());
  EXPECT_NEAR(*lo, BusLeveller::kTarget / peak, 0.01);
  EXPECT_LT(20 * std::log10(*hi / *lo), 0.1) << "the gain moves after the first beat";
  for (float x : mix) ASSERT_LE(std::fabs(x), 1.0f);
}

// Faults reach the limiter alone: infinities, NaN and overflowed sums leave the gain at 1.
TEST(BusLeveller, LeavesFaultsToTheLimiter) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float fault : {inf, -inf, nan, 3e38f, 1e30f}) {
    SCOPED_TRACE(fault);
    std::vector<float> mix(2 * kSampleRate, fault);
    BusLeveller leveller;
    run(leveller, mix);
    EXPECT_EQ(leveller.gain(), 1.0f);
  }
}

// Once the loud groove stops, the gain is back at exactly 1 within two windows and the rise
// from its lowest, and a quiet mix passes bit for bit again.
TEST(BusLeveller, ComesBackToExactlyOneAfterTheLoudPartEnds) {
  std::vector<float> mix = kicks(16, 10);  // beyond the most the leveller takes
  BusLeveller leveller;
  run(leveller, mix);
  EXPECT_NEAR(20 * std::log10(leveller.gain()), -BusLeveller::kMostReductionDb, 0.01);
  const double backMs = 2 * BusLeveller::kWindowMs +
                        1000 * BusLeveller::kMostReductionDb / BusLeveller::kRiseDbPerSecond;
  std::vector<float> quiet = kicks(0.5, backMs / 1000 + 1);
  const std::vector<float> before = quiet;
  const std::vector<float> gains = run(leveller, quiet);
  EXPECT_EQ(gains.back(), 1.0f);
  const size_t back = static_cast<size_t>(backMs * kSampleRate / 1000) / kBlock * kBlock;
  EXPECT_TRUE(std::equal(quiet.begin() + 2 * back, quiet.end(), before.begin() + 2 * back));
}

}  // namespace
}  // namespace pads
