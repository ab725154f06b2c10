#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

using test::constantSound;
using test::positionSound;
using test::takeNewest;
using test::positionValue;
using test::renderFrames;

// The left gain of every frame of `out` for a constant left input of `level`.
std::vector<float> gains(const std::vector<float>& out, float level) {
  std::vector<float> result;
  for (size_t i = 0; i < out.size(); i += 2) result.push_back(out[i] / level);
  return result;
}

TEST(MixerVolume, SetInTheStartBatchAppliesFromTheFirstFrame) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> volumes;  // set one after the other right after start()
    float gain;
  };
  const Case cases[] = {
      {{}, 1},     {{0}, 0}, {{1}, 1},  {{0.25}, 0.25f}, {{0, 1}, 1},
      {{1, 0}, 0}, {{2}, 1}, {{-1}, 0}, {{nan}, 0},
  };
  const Sound sound = positionSound(500);
  for (const Case& c : cases) {
    Mixer mixer;
    const Playback playback = mixer.start(added(mixer, sound), 0, 9999);
    for (double volume : c.volumes) mixer.setVolume(playback, volume);
    mixer.commit();
    const std::vector<float> out = renderFrames(mixer, 600, 256);
    for (int64_t i = 0; i < 600; ++i) {
      ASSERT_EQ(out[2 * i], positionValue(i % 500) * c.gain)
          << "case gain " << c.gain << " frame " << i;
    }
  }
}

// A playback at volume 0 adds nothing to the mix, yet keeps its place: started with an audible
// twin, it stays on the twin's position block after block, through the ends of its passes and
// its own end, and turned up together with the twin it reads the twin's levels once the ramps
// are over, its peak windows having turned over in step.
TEST(MixerVolume, ASilentPlaybackKeepsInStepWithAnAudibleOne) {
  const Sound sound = positionSound(1500);
  for (const int block : {1, 127, 256, 800, 4096}) {
    SCOPED_TRACE(block);
    Mixer mixer;
    const Playback silent = mixer.start(added(mixer, sound), 0, 40);
    const Playback audible = mixer.start(added(mixer, sound), 0, 40);
    mixer.setVolume(silent, 0);
    mixer.setVolume(audible, 0.5);
    mixer.commit();
    // Renders `frames` (rounded up to blocks); `levels`: the two read the same levels, else the
    // silent one reads 0.
    const auto expectInStep = [&](int64_t frames, bool levels) {
      for (int64_t done = 0; done < frames; done += block) {
        renderFrames(mixer, block, block);
        ASSERT_EQ(mixer.position(silent), mixer.position(audible)) << "frame " << done;
        ASSERT_EQ(mixer.ended(silent), mixer.ended(audible)) << "frame " << done;
        ASSERT_EQ(mixer.peak(silent).left, levels ? mixer.peak(audible).left : 0)
            << "frame " << done;
      }
    };
    expectInStep(20 * 1500 + 7, false);
    mixer.setVolume(silent, 0.8);
    mixer.setVolume(audible, 0.8);
    mixer.commit();
    // Past the ramps and two peak windows, what was played before has left the readings.
    renderFrames(mixer, 64 + 2 * 800, 256);
    expectInStep(4000, true);
    // Silenced: the ramp down ends with a block, and the next block, two windows long, leaves
    // nothing of it in the readings.
    mixer.setVolume(silent, 0);
    mixer.commit();
    renderFrames(mixer, 64, 64);
    renderFrames(mixer, 2 * 800, 2 * 800);
    EXPECT_EQ(mixer.peak(silent).left, 0);
    expectInStep(40 * 1500, false);
    EXPECT_TRUE(mixer.ended(silent));
  }
}

// Nothing new, nothing published: the page posts every state to its worklet, and the volume
// view sets every lit pad's volume each frame.
TEST(MixerVolume, AVolumeItHasAlreadyAndACommitOfNothingPublishNothing) {
  const Sound sound = constantSound(1000, 0.5f, 0.5f);
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, sound), 0, 9999);
  mixer.setVolume(playback, 0.5);
  mixer.commit();
  ASSERT_TRUE(takeNewest(mixer));
  mixer.commit();
  EXPECT_FALSE(takeNewest(mixer)) << "a commit with nothing changed";
  mixer.setVolume(playback, 0.5);
  mixer.setVolume(playback, 0.5000000001);  // the same once it is a float
  mixer.commit();
  EXPECT_FALSE(takeNewest(mixer)) << "the volume it has";
  mixer.setVolume(playback, 0.25);
  mixer.commit();
  const std::optional<MixState> changed = takeNewest(mixer);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->voices[playback.slot].volume, 0.25f);
}

TEST(MixerVolume, LaterChangeRampsFromTheNextBlocksFirstFrame) {
  constexpr float kLevel = 0.5f;
  const Sound sound = constantSound(10000, kLevel, kLevel);
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  renderFrames(mixer, 256, 256);
  mixer.setVolume(playback, 0.25);
  const std::vector<float> uncommitted = gains(renderFrames(mixer, 256, 256), kLevel);
  mixer.commit();
  const std::vector<float> g = gains(renderFrames(mixer, 256, 256), kLevel);

  EXPECT_EQ(uncommitted, std::vector<float>(256, 1.0f));

  EXPECT_LT(g[0], 1.0f);  // under way from the block's first frame
  for (int i = 1; i < 64; ++i) {
    EXPECT_LT(g[i], g[i - 1]) << i;
    EXPECT_NEAR(g[i - 1] - g[i], 0.75f / 64, 1e-6f) << i;  // even steps: no zipper
  }
  for (int i = 63; i < 256; ++i) EXPECT_EQ(g[i], 0.25f) << i;
}

TEST(MixerVolume, ChangesDuringARampNeverJump) {
  // Small blocks so each change lands mid-ramp; the gain must go on from where it was.
  constexpr float kLevel = 0.5f;
  const Sound sound = constantSound(10000, kLevel, kLevel);
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  std::vector<float> g = gains(renderFrames(mixer, 16, 16), kLevel);
  for (double volume : {0.0, 1.0, 0.3, 0.3, 0.9, 0.0}) {
    mixer.setVolume(playback, volume);
    mixer.commit();
    const std::vector<float> block = gains(renderFrames(mixer, 16, 16), kLevel);
    g.insert(g.end(), block.begin(), block.end());
  }
  const std::vector<float> tail = gains(renderFrames(mixer, 200, 16), kLevel);
  g.insert(g.end(), tail.begin(), tail.end());

  for (size_t i = 1; i < g.size(); ++i) {
    ASSERT_LE(std::fabs(g[i] - g[i - 1]), 1.0f / 64 + 1e-6f) << "frame " << i;
  }
  EXPECT_EQ(g.back(), 0.0f);
}

}  // namespace
}  // namespace pads
