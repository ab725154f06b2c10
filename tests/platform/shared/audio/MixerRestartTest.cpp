#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

using test::constantSound;
using test::positionSound;
using test::positionValue;
using test::renderFrames;

constexpr int kFade = Mixer::kFadeFrames;

// The gain of a restart's rise at frame `k` after it: the fade-out's gain is 1 minus it.
float rise(int64_t k) {
  return k < kFade ? static_cast<float>(k + 1) / kFade : 1.0f;
}

// Loops whose frames tell their position; the new one's values are twice the old one's, so the
// two halves of the crossfade are told apart.
struct Loops {
  Sound old = positionSound(3000, "old");
  Sound next = [] {
    Sound s = positionSound(2000, "next");
    for (float& x : s.samples) x *= 2;
    return s;
  }();
};

TEST(MixerRestart, CrossfadesOnTheBlocksFirstFrame) {
  struct Case {
    float oldVolume;
    std::optional<float> newVolume;  // set in the batch of the restart
    int block;
  };
  const Case cases[] = {
      {1, {}, 256},  {1, {}, 48},    {0.5f, {}, 256}, {0, {}, 256},       {1, 0.0f, 256},
      {0, 0.0f, 48}, {1, 0.25f, 48}, {0.5f, 1.0f, 1}, {0.5f, 0.5f, 4096},
  };
  const Loops loops;
  constexpr int64_t kBefore = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "old at " << c.oldVolume << ", new at "
                                    << c.newVolume.value_or(1) << ", blocks of " << c.block);
    Mixer mixer;
    const Playback old = mixer.start(added(mixer, loops.old), 0, 9999);
    mixer.setVolume(old, c.oldVolume);
    mixer.commit();
    renderFrames(mixer, kBefore, c.block);
    const Playback next = mixer.restart(old, added(mixer, loops.next), 0, 9999);
    if (c.newVolume) mixer.setVolume(next, *c.newVolume);
    mixer.commit();
    EXPECT_EQ(mixer.position(next), 0) << "nothing of the old one's readings";
    EXPECT_EQ(mixer.peak(next).left, 0);
    const std::vector<float> out = renderFrames(mixer, 3 * kFade, c.block);

    EXPECT_EQ(next.slot, old.slot) << "the same voice";
    EXPECT_NE(next, old);
    EXPECT_TRUE(mixer.ended(old));
    EXPECT_EQ(mixer.position(old), 0);
    EXPECT_EQ(mixer.position(next), 3 * kFade);
    const float newVolume = c.newVolume.value_or(1);
    for (int64_t k = 0; k < 3 * kFade; ++k) {
      const float fadeOut = k < kFade ? 1 - rise(k) : 0;
      const float expected = loops.next.samples[2 * k] * newVolume * rise(k) +
                             positionValue(kBefore + k) * c.oldVolume * fadeOut;
      ASSERT_NEAR(out[2 * k], expected, 1e-9f) << "frame " << k;
      ASSERT_NEAR(out[2 * k + 1], -expected, 1e-9f) << "frame " << k;
    }
  }
}

// Restarts faster than a fade lasts: each fading playback goes on fading from where it was, so
// the level of a steady sound never steps.
TEST(MixerRestart, RestartsWithinAFadeNeverStep) {
  constexpr float kLevel = 0.5f;
  const Sound sound = constantSound(100000, kLevel, kLevel);
  for (int block : {kFade / 4, kFade / 2, kFade, 3 * kFade}) {
    SCOPED_TRACE(testing::Message() << "a restart every block of " << block);
    Mixer mixer(Mixer::Config{.maxVoices = 1});
    Playback playback = mixer.start(added(mixer, sound), 0, 9999);
    mixer.commit();
    std::vector<float> out = renderFrames(mixer, block, block);
    for (int i = 0; i < 20; ++i) {
      playback = mixer.restart(playback, added(mixer, sound), 0, 9999);
      mixer.commit();
      const std::vector<float> more = renderFrames(mixer, block, block);
      out.insert(out.end(), more.begin(), more.end());
    }
    ASSERT_TRUE(playback.valid());
    for (size_t i = 2; i < out.size(); i += 2) {
      ASSERT_LE(std::fabs(out[i] - out[i - 2]), 2 * kLevel / kFade) << "frame " << i / 2;
    }
    EXPECT_EQ(mixer.droppedStarts(), 0u);
  }
}

// Restarts faster than the tails fade (every block of kFade / 8 frames: more fades at once than
// a voice holds) cut fades short, but once the last one has faded the voice is free again.
TEST(MixerRestart, AVoiceComesFreeAfterItsTailsHoweverFastTheRestarts) {
  const Sound sound = constantSound(100000, 0.5f, 0.5f);
  for (int block : {kFade / 8, kFade / 2}) {
    SCOPED_TRACE(testing::Message() << "a restart every block of " << block);
    Mixer mixer(Mixer::Config{.maxVoices = 1});
    Playback playback = mixer.start(added(mixer, sound), 0, 9999);
    mixer.commit();
    renderFrames(mixer, block, block);
    for (int i = 0; i < 20; ++i) {
      playback = mixer.restart(playback, added(mixer, sound), 0, 9999);
      mixer.commit();
      renderFrames(mixer, block, block);
    }
    mixer.stop(playback);
    mixer.commit();
    renderFrames(mixer, 2 * kFade, block);
    EXPECT_TRUE(mixer.start(added(mixer, sound), 0, 1).valid()) << "the voice is free";
  }
}

// A restart of an invalid handle, or of one whose voice a later start took, starts in a free
// voice, rising the same way; with none free it is dropped and counted.
TEST(MixerRestart, WithoutItsVoiceStartsInAFreeOne) {
  const Sound shortSound = positionSound(100);
  const Sound loop = positionSound(1000);
  Mixer mixer(Mixer::Config{.maxVoices = 2});
  const Playback ended = mixer.start(added(mixer, shortSound), 0, 1);
  mixer.commit();
  renderFrames(mixer, 200, 100);
  const Playback taker = mixer.start(added(mixer, loop), 0, 9999);  // takes the ended one's voice
  ASSERT_EQ(taker.slot, ended.slot);
  mixer.commit();
  renderFrames(mixer, 200, 100);

  const Playback fresh = mixer.restart(ended, added(mixer, loop), 0, 9999);
  mixer.commit();
  ASSERT_TRUE(fresh.valid());
  EXPECT_NE(fresh.slot, taker.slot);
  const std::vector<float> out = renderFrames(mixer, 2 * kFade, 64);
  for (int64_t k = 0; k < 2 * kFade; ++k) {
    ASSERT_FLOAT_EQ(out[2 * k], positionValue(200 + k) + positionValue(k) * rise(k)) << k;
  }

  EXPECT_FALSE(mixer.restart(Playback{}, added(mixer, loop), 0, 9999).valid()) << "no voice free";
  EXPECT_EQ(mixer.droppedStarts(), 1u);
  EXPECT_FALSE(mixer.ended(taker));
  EXPECT_FALSE(mixer.ended(fresh));
}

// Any number of restarts between two blocks hold the same voices: the loops all sound, on one
// common frame.
TEST(MixerRestart, ManyRestartsBetweenTwoBlocksHoldTheSameVoices) {
  std::vector<Sound> loops;
  for (int i = 0; i < 31; ++i) loops.push_back(positionSound(500 + 37 * i));
  for (int restarts : {1, 5, 100}) {
    SCOPED_TRACE(testing::Message() << restarts << " restarts");
    Mixer mixer(Mixer::Config{.maxVoices = 31});
    std::vector<Playback> pads;
    for (const Sound& loop : loops) pads.push_back(mixer.start(added(mixer, loop), 0, 9999));
    mixer.commit();
    renderFrames(mixer, 300, 256);
    for (int r = 0; r < restarts; ++r) {
      for (size_t i = 0; i < pads.size(); ++i) pads[i] = mixer.restart(pads[i], added(mixer, loops[i]), 0, 9999);
      mixer.commit();
    }
    const std::vector<float> out = renderFrames(mixer, 400, 256);
    for (int64_t k = kFade; k < 400; ++k) {
      float expected = 0;
      for (const Sound& loop : loops) expected += positionValue(k % loop.frames());
      ASSERT_EQ(out[2 * k], expected) << "frame " << k;
    }
    for (const Playback& pad : pads) EXPECT_EQ(mixer.position(pad), 400);
    EXPECT_EQ(mixer.droppedStarts(), 0u);
  }
}

}  // namespace
}  // namespace pads
