// Sounds that hold what no loop should (infinities, NaN, values near the float's limit) on loud
// pads: the master output stays finite and within full scale, and once the pads are silenced a
// quiet pad is heard again, unchanged, within the limiter's hold and release time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/shared/audio/Limiter.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

using test::constantSound;
using test::positionSound;
using test::renderFrames;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

struct Frame {
  float left;
  float right;
};

struct FaultCase {
  const char* name;
  std::vector<Frame> pads;  // one loud pad each, every frame of its loop the same
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class MixerFaults : public testing::TestWithParam<FaultCase> {};

// Every sample finite and within full scale; the index of the first that is not, or -1.
int64_t firstOutOfRange(const std::vector<float>& out) {
  for (size_t i = 0; i < out.size(); ++i)
    if (!(std::fabs(out[i]) <= 1.0f)) return static_cast<int64_t>(i);
  return -1;
}

TEST_P(MixerFaults, KeepTheOutputFiniteAndLetAQuietPadBeHeardAgain) {
  constexpr int kBlock = 256;
  std::vector<Sound> loud;
  for (const Frame& f : GetParam().pads) loud.push_back(constantSound(48000, f.left, f.right));
  const Sound quiet = positionSound(48000);

  // The same quiet pad alone in a second mixer, given the same commands at the same blocks.
  Mixer mixer, alone;
  std::vector<Playback> loudPlaybacks;
  for (const Sound& s : loud) loudPlaybacks.push_back(mixer.start(added(mixer, s), 0, 9999));
  const Playback quietPad = mixer.start(added(mixer, quiet), 0, 9999);
  const Playback quietAlone = alone.start(added(alone, quiet), 0, 9999);
  mixer.setVolume(quietPad, 0);
  alone.setVolume(quietAlone, 0);
  mixer.commit();
  alone.commit();

  const std::vector<float> faulty = renderFrames(mixer, 4800, kBlock);
  renderFrames(alone, 4800, kBlock);
  EXPECT_EQ(firstOutOfRange(faulty), -1);
  for (const Playback& p : loudPlaybacks) {
    EXPECT_TRUE(std::isfinite(mixer.peak(p).left) && std::isfinite(mixer.peak(p).right));
  }

  // The loud pads silenced and the quiet one switched on, in one batch (as a pad switched on
  // after Enter).
  for (const Playback& p : loudPlaybacks) mixer.setVolume(p, 0);
  mixer.setVolume(quietPad, 1);
  alone.setVolume(quietAlone, 1);
  mixer.commit();
  alone.commit();
  constexpr int64_t kAfter = 48000 / 2;
  const std::vector<float> after = renderFrames(mixer, kAfter, kBlock);
  const std::vector<float> expected = renderFrames(alone, kAfter, kBlock);
  EXPECT_EQ(firstOutOfRange(after), -1);

  // The silenced pads' ramp to 0, then the limiter's hold and release.
  const auto recovered = static_cast<size_t>(
      Mixer::kFadeFrames + (Limiter::kHoldMs + Limiter::kReleaseMs) * kSampleRate / 1000);
  for (size_t i = 2 * recovered; i < after.size(); ++i)
    ASSERT_EQ(after[i], expected[i]) << "sample " << i << " of " << after.size();
}

INSTANTIATE_TEST_SUITE_P(
    Mixer, MixerFaults,
    testing::Values(FaultCase{"Infinity", {{kInf, kInf}}},
                    FaultCase{"MinusInfinity", {{-kInf, -kInf}}},
                    FaultCase{"NaN", {{kNaN, kNaN}}},
                    FaultCase{"NaNOnOneSide", {{0.5f, kNaN}}},
                    FaultCase{"InfinityAgainstMinusInfinity", {{kInf, -kInf}, {-kInf, kInf}}},
                    // A sum that overflows: the measured fault, two loops of 3e38.
                    FaultCase{"FloatMaxPair", {{kMax, -kMax}, {kMax, -kMax}}},
                    FaultCase{"ThreeE38Pair", {{3e38f, 3e38f}, {3e38f, 3e38f}}},
                    FaultCase{"Loops1e30", {{1e30f, -1e30f}, {1e30f, 1e30f}, {-1e30f, 1e30f}}}),
    [](const testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pads
