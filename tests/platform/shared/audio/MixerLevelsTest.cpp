#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

using test::constantSound;
using test::renderFrames;

TEST(MixerLevels, PeaksAreMeasuredAfterTheVolume) {
  const Sound sound = constantSound(5000, 0.5f, -0.25f);
  for (double volume : {1.0, 0.5, 0.0}) {
    Mixer mixer;
    const Playback playback = mixer.start(added(mixer, sound), 0, 9999);
    mixer.setVolume(playback, volume);
    mixer.commit();
    renderFrames(mixer, 1000, 256);
    EXPECT_EQ(mixer.peak(playback).left, static_cast<float>(0.5 * volume)) << volume;
    EXPECT_EQ(mixer.peak(playback).right, static_cast<float>(0.25 * volume)) << volume;
  }
}

TEST(MixerLevels, EachSidesPeakIsFoundWhereverItFallsInTheBlock) {
  // A quiet loop with one loud sample per side, the two a few frames apart, at every place in
  // the mixer's groups of frames and in the frames left over after them, in blocks short and
  // long. A sample that is not a number reads 0 on its own side only; an infinite one the
  // largest float.
  constexpr float kVolume = 0.5f;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Loud {
    float left;
    float right;
    float readLeft;
    float readRight;
  };
  const Loud louds[] = {{0.75f, -0.875f, 0.75f * kVolume, 0.875f * kVolume},
                        {nan, -0.875f, 0.0f, 0.875f * kVolume},
                        {0.75f, nan, 0.75f * kVolume, 0.0f},
                        {-inf, 0.625f, std::numeric_limits<float>::max(), 0.625f * kVolume}};
  for (const int block : {5, 7, 256}) {
    for (int64_t at = 0; at < 40; ++at) {
      for (const int64_t apart : {0, 1, 3}) {
        for (const Loud& loud : louds) {
          Sound sound = constantSound(2000, 0.125f, -0.25f);
          sound.samples[2 * at] = loud.left;
          sound.samples[2 * (at + apart) + 1] = loud.right;
          Mixer mixer;
          const Playback playback = mixer.start(added(mixer, sound), 0, 9999);
          mixer.setVolume(playback, kVolume);
          mixer.commit();
          renderFrames(mixer, 400, block);
          ASSERT_EQ(mixer.peak(playback).left, loud.readLeft)
              << "block " << block << ", at " << at << ", apart " << apart;
          ASSERT_EQ(mixer.peak(playback).right, loud.readRight)
              << "block " << block << ", at " << at << ", apart " << apart;
        }
      }
    }
  }
}

TEST(MixerLevels, APeakStaysReadableForAWindowThenFallsToZero) {
  // One click at the start of a long silent loop, read after every short block.
  Sound click = constantSound(6000, 0, 0);
  click.samples[0] = 0.5f;
  click.samples[1] = -0.75f;
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, click), 0, 9999);
  mixer.commit();
  int64_t lastSeen = -1;
  for (int64_t frame = 32; frame <= 5000; frame += 32) {
    renderFrames(mixer, 32, 32);
    const StereoPeak peak = mixer.peak(playback);
    if (peak.left == 0.5f && peak.right == 0.75f) {
      lastSeen = frame;
    } else {
      ASSERT_EQ(peak.left, 0.0f) << frame;
      ASSERT_EQ(peak.right, 0.0f) << frame;
    }
  }
  // A reader at 60 frames a second (every 800 frames) cannot miss it; it is gone soon after.
  EXPECT_GE(lastSeen, 800);
  EXPECT_LE(lastSeen, 1600);
}

TEST(MixerLevels, SilencedVoiceReadsExactlyZeroWithinTwoWindows) {
  const Sound sound = constantSound(48000, 0.5f, 0.5f);
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, sound), 0, 9999);
  mixer.commit();
  renderFrames(mixer, 1024, 256);
  mixer.setVolume(playback, 0);
  mixer.commit();
  renderFrames(mixer, 256, 256);
  EXPECT_GT(mixer.peak(playback).left, 0.0f);  // still shows what was just heard
  renderFrames(mixer, 64 + 2 * 800, 256);
  EXPECT_EQ(mixer.peak(playback).left, 0.0f);
  EXPECT_EQ(mixer.peak(playback).right, 0.0f);
  EXPECT_FALSE(mixer.ended(playback));
}

TEST(MixerLevels, ManyLoudLoopsAreLimitedNotClipped) {
  // 31 full-scale loops in phase: the plain sum would reach 31.
  std::vector<Sound> loops;
  for (int i = 0; i < 31; ++i) {
    Sound loop = constantSound(960 + 7 * i, 0, 0);
    for (int64_t f = 0; f < loop.frames(); ++f) {
      const float x = static_cast<float>(std::sin(2 * M_PI * 110 * static_cast<double>(f) / 48000));
      loop.samples[2 * f] = x;
      loop.samples[2 * f + 1] = -x;
    }
    loops.push_back(std::move(loop));
  }
  Mixer mixer;
  for (const Sound& loop : loops) mixer.start(added(mixer, loop), 0, 9999);
  mixer.commit();
  const std::vector<float> out = renderFrames(mixer, 48000, 256);

  float loudest = 0;
  for (float sample : out) loudest = std::max(loudest, std::fabs(sample));
  EXPECT_LT(loudest, 1.0f);  // the soft knee takes what the gain's short rise lets through
  EXPECT_GT(loudest, 0.8f);  // and the mix is not pushed down to silence
}

TEST(MixerLevels, DenormalsAreFlushedWhileRenderingOnly) {
#if !defined(__x86_64__) && !defined(__aarch64__)
  GTEST_SKIP() << "no denormal control on this CPU";
#endif
  const float tiny = std::numeric_limits<float>::denorm_min() * 1000;
  const Sound sound = constantSound(256, tiny, -tiny);
  Mixer mixer;
  mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  EXPECT_EQ(renderFrames(mixer, 256, 256), std::vector<float>(512, 0.0f));
  // The thread's own mode is back afterwards.
  volatile float kept = tiny;
  EXPECT_GT(kept * 0.5f, 0.0f);
}

}  // namespace
}  // namespace pads
