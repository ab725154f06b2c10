#include "platform/shared/audio/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "platform/shared/audio/Sound.h"

namespace pads {
namespace {

std::vector<float> stereo(const std::vector<float>& left) {
  std::vector<float> out;
  for (float x : left) {
    out.push_back(x);
    out.push_back(-x);
  }
  return out;
}

TEST(Limiter, PassesEverythingBelowTheThresholdBitForBit) {
  std::vector<float> left;
  for (int i = 0; i < 4800; ++i) left.push_back(0.8909f * std::sin(0.05f * static_cast<float>(i)));
  const std::vector<float> in = stereo(left);
  std::vector<float> out = in;
  Limiter limiter;
  limiter.process(out.data(), static_cast<int>(out.size() / 2));
  EXPECT_EQ(out, in);
}

TEST(Limiter, SettlesPeaksAtTheThresholdAndNeverPassesFullScale) {
  const float cases[] = {0.9f, 1.0f, 4.0f, 31.0f, 1e6f};
  for (float level : cases) {
    std::vector<float> left;
    for (int i = 0; i < 9600; ++i) left.push_back(level * std::sin(0.05f * static_cast<float>(i)));
    std::vector<float> out = stereo(left);
    Limiter limiter;
    limiter.process(out.data(), static_cast<int>(out.size() / 2));
    float loudest = 0, settled = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      loudest = std::max(loudest, std::fabs(out[i]));
      if (i >= 2 * 2400) settled = std::max(settled, std::fabs(out[i]));  // after 50 ms
    }
    EXPECT_LE(loudest, 1.0f) << level;
    EXPECT_LE(settled, Limiter::kThreshold * 1.01f) << level;
    EXPECT_GE(settled, Limiter::kThreshold * 0.98f) << level;
  }
}

TEST(Limiter, KeepsTheWaveformRoundInALoudMix) {
  // A chord of eight partials at four times full scale with a kick-like burst every 120 ms:
  // the limiter works all the time, and no two neighbouring samples may sit equal at the top,
  // as they do when a gain that follows every sample pins the rising waveform to a ceiling.
  std::vector<float> left;
  for (int i = 0; i < 48000; ++i) {
    const float t = static_cast<float>(i) / 48000.0f;
    float x = 0;
    for (int k = 1; k <= 8; ++k) x += 0.5f * std::sin(2 * 3.14159265f * 55.0f * k * 1.5f * t);
    const float sinceKick = std::fmod(t, 0.12f);
    x += 3.0f * std::exp(-sinceKick * 40) * std::sin(2 * 3.14159265f * 60 * sinceKick);
    left.push_back(x);
  }
  std::vector<float> out = stereo(left);
  Limiter limiter;
  for (size_t done = 0; done < left.size(); done += 256)
    limiter.process(out.data() + 2 * done,
                    static_cast<int>(std::min<size_t>(256, left.size() - done)));
  float loudest = 0;
  for (float x : out) loudest = std::max(loudest, std::fabs(x));
  ASSERT_LE(loudest, 1.0f);
  ASSERT_GE(loudest, Limiter::kThreshold);
  int flat = 0;
  for (size_t i = 1; i < left.size(); ++i) {
    const float a = out[2 * i - 2], b = out[2 * i];
    if (a == b && std::fabs(b) >= Limiter::kThreshold * 0.99f) ++flat;
  }
  EXPECT_EQ(flat, 0);
}

TEST(Limiter, ReleasesSmoothlyBackToExactlyUnity) {
  // A loud burst, then a quiet steady signal: the gain must climb back without jumps and end
  // at exactly 1 within a few release times.
  std::vector<float> left(4800, 2.0f);
  left.resize(4800 + 24000, 0.1f);
  std::vector<float> out = stereo(left);
  Limiter limiter;
  for (size_t done = 0; done < left.size(); done += 256) {
    limiter.process(out.data() + 2 * done,
                    static_cast<int>(std::min<size_t>(256, left.size() - done)));
  }
  for (size_t i = 4800 + 1; i < left.size(); ++i) {
    const float gain = out[2 * i] / 0.1f;
    const float previous = out[2 * i - 2] / 0.1f;
    ASSERT_GE(gain, previous) << i;
    ASSERT_LE(gain - previous, 0.002f) << i;
  }
  const size_t recovered = 4800 + 48000 * 200 / 1000;  // 200 ms after the burst
  for (size_t i = recovered; i < left.size(); ++i) ASSERT_EQ(out[2 * i], 0.1f) << i;
}

TEST(Limiter, IsBackAtExactlyUnityWithinHoldAndReleaseAfterABurstOfAnyHeight) {
  // A burst, then a quiet steady signal: the gain climbs back without falling on the way, and
  // from kHoldMs + kReleaseMs after the burst the quiet signal passes unchanged, however loud the
  // burst was (at the usual release rate a burst at 31 would still be heard in the gain after
  // 200 ms, one at 1e30 for over 5 s).
  const float levels[] = {2.0f, 3.0f, 31.0f, 1e6f, 1e30f, std::numeric_limits<float>::max()};
  for (float level : levels) {
    std::vector<float> left(4800, level);
    left.resize(4800 + 9600, 0.1f);
    std::vector<float> out = stereo(left);
    Limiter limiter;
    for (size_t done = 0; done < left.size(); done += 256) {
      limiter.process(out.data() + 2 * done,
                      static_cast<int>(std::min<size_t>(256, left.size() - done)));
    }
    for (size_t i = 4800 + 1; i < left.size(); ++i) ASSERT_GE(out[2 * i], out[2 * i - 2]) << i;
    const auto recovered =
        static_cast<size_t>(4800 + (Limiter::kHoldMs + Limiter::kReleaseMs) * kSampleRate / 1000);
    for (size_t i = recovered; i < left.size(); ++i) ASSERT_EQ(out[2 * i], 0.1f) << level << " " << i;
  }
}

TEST(Limiter, SettlesInSilenceAfterAnyBurstSoThatSilenceCostsALook) {
  // The envelope falls to exactly 0 rather than through the denormals for ever; until then every
  // silent block is worked frame by frame.
  for (float level : {0.5f, 2.0f, 1e30f, std::numeric_limits<float>::max()}) {
    Limiter limiter;
    std::vector<float> block = stereo(std::vector<float>(256, level));
    limiter.process(block.data(), 256);
    EXPECT_FALSE(limiter.settled()) << level;
    std::fill(block.begin(), block.end(), 0.0f);
    for (int k = 0; k < 3 * kSampleRate / 256; ++k) limiter.process(block.data(), 256);
    EXPECT_TRUE(limiter.settled()) << level << ": settled within 3 s of silence";
    for (float x : block) ASSERT_EQ(x, 0.0f);
  }
}

TEST(Limiter, LimitsTheSameHoweverTheSignalIsCutIntoBlocks) {
  // Stretches of noise at levels well below, just below, at and far above the threshold (the
  // loudest with infinities and NaN in it, and followed by one of the releases steeper than
  // usual), some silent, and last a silence long enough for the limiter to settle before a
  // loud stretch: the limiter works frame by frame, so cutting the signal into blocks of any
  // size must not change a single sample (also where a settled limiter passes over silent
  // blocks without working through them).
  const float levels[] = {0.3f, 0.88f, 0.3f,  0.95f, 0.3f, 3.0f,
                          0.2f, 0.0f,  0.89f, 1e6f,  0.5f, 0.85f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> in;
  for (int stretch = 0; stretch < 36; ++stretch) {
    const float level = levels[stretch % std::size(levels)];
    const int frames = 600 + 337 * (stretch % 5);
    for (int i = 0; i < frames; ++i) {
      in.push_back(level * noise(random));
      in.push_back(level * noise(random));
      if (level > 1e5f && i % 97 == 0)
        in.back() = i % 2 ? std::numeric_limits<float>::infinity()
                          : std::numeric_limits<float>::quiet_NaN();
    }
  }
  in.resize(in.size() + 2 * 3 * kSampleRate, 0.0f);
  for (int i = 0; i < 2 * 4800; ++i) in.push_back(3.0f * noise(random));
  const int frames = static_cast<int>(in.size() / 2);
  const auto limited = [&](int block) {
    std::vector<float> out = in;
    Limiter limiter;
    for (int done = 0; done < frames; done += block)
      limiter.process(out.data() + 2 * done, std::min(block, frames - done));
    return out;
  };
  const std::vector<float> frameByFrame = limited(1);
  for (int block : {3, 16, 17, 64, 256, 1000, frames}) {
    const std::vector<float> out = limited(block);
    const auto differs = std::mismatch(out.begin(), out.end(), frameByFrame.begin());
    EXPECT_EQ(differs.first, out.end())
        << "block " << block << ": sample " << differs.first - out.begin() << " is "
        << *differs.first << ", frame by frame " << *differs.second;
  }
}

}  // namespace
}  // namespace pads
