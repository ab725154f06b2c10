/*
 * Checks the life of one playback: how it starts, runs out of passes, is stopped, and gives its
 * voice to the next one. Commands such as start, setVolume and stop gather on the mixer, commit
 * hands them over as one batch, and renderFrames then pulls blocks whose samples are compared
 * frame by frame. The output is interleaved, so frame i has its left sample at 2 * i. Sounds whose
 * samples tell their position show exactly which frame was played. Handles are also read between
 * those steps, since some answers must change before a block is rendered.
 */
#include <gtest/gtest.h>

#include <cmath>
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

// Ended, stale and never valid handles must all read alike, so the tests share this check.
void expectReadsZero(const Mixer& mixer, Playback playback) {
  EXPECT_TRUE(mixer.ended(playback));
  EXPECT_EQ(mixer.position(playback), 0);
  EXPECT_EQ(mixer.peak(playback).left, 0);
  EXPECT_EQ(mixer.peak(playback).right, 0);
}

TEST(MixerPlayback, EndsByItselfWhenItsPassesAreUsedUp) {
  struct Case {
    int loops;
    int64_t offset;
    int64_t frames;  // how many it plays: the first pass starts at the offset
  };
  // With 2 loops from frame 50, the first pass gives 50 frames and the second 100, so 150 in all.
  // A count of 0 still plays one pass, as 1 does.
  const Case cases[] = {{1, 0, 100}, {3, 0, 300}, {2, 50, 150}, {0, 0, 100}};
  const Sound sound = positionSound(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops from frame " << c.offset);
    Mixer mixer;
    // The offset goes in as milliseconds: at 48 frames each, frame 50 is 50 / 48.0.
    const Playback playback = mixer.start(added(mixer, sound), c.offset / 48.0, c.loops);
    mixer.commit();

    // Stops one frame short, so that the next render holds the final frame first and then only
    // silence.
    const std::vector<float> out = renderFrames(mixer, c.frames - 1, 64);
    EXPECT_FALSE(mixer.ended(playback));
    const std::vector<float> last = renderFrames(mixer, 1 + 500, 64);
    expectReadsZero(mixer, playback);

    for (int64_t i = 0; i < c.frames - 1; ++i) {
      ASSERT_EQ(out[2 * i], positionValue((c.offset + i) % 100)) << i;
    }
    EXPECT_EQ(last[0], positionValue(99));
    // Starts at 2 because samples 0 and 1 are the two sides of the final frame.
    for (size_t i = 2; i < last.size(); ++i) ASSERT_EQ(last[i], 0.0f) << i;
  }
}

TEST(MixerPlayback, StaleHandleIsHarmlessOnceItsSlotIsReused) {
  const Sound shortSound = positionSound(100);
  const Sound loop = positionSound(300);
  // A single voice forces the next start into the same slot, so only the rest of the handle can
  // tell the two playbacks apart.
  Mixer mixer(Mixer::Config{.maxVoices = 1});
  const Playback old = mixer.start(added(mixer, shortSound), 0, 1);
  mixer.commit();
  renderFrames(mixer, 100, 64);
  ASSERT_TRUE(mixer.ended(old));

  // Sent for the old playback after it ended (the app had not looked yet), then after reuse.
  mixer.setVolume(old, 0);
  mixer.stop(old);
  const Playback next = mixer.start(added(mixer, loop), 0, 9999);
  // Had this or the stop below reached the new playback in the slot, the loop would render silent
  // or fade out.
  mixer.setVolume(old, 0);
  mixer.stop(old);
  mixer.commit();
  ASSERT_EQ(next.slot, old.slot);
  ASSERT_NE(next, old);

  const std::vector<float> out = renderFrames(mixer, 1000, 64);
  for (int64_t i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i], positionValue(i % 300)) << i;
  EXPECT_FALSE(mixer.ended(next));
  EXPECT_EQ(mixer.position(next), 1000 % 300);
  expectReadsZero(mixer, old);
}

TEST(MixerPlayback, StopFadesOutEndsAndFreesTheVoice) {
  constexpr float kLevel = 0.5f;
  const Sound sound = constantSound(10000, kLevel, kLevel);
  Mixer mixer(Mixer::Config{.maxVoices = 1});
  const Playback playback = mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  renderFrames(mixer, 256, 256);
  mixer.stop(playback);
  mixer.setVolume(playback, 1);  // too late: a stopped playback takes no more commands
  mixer.commit();
  // Half of the 128-frame fade, so the handle is read while the voice still sounds.
  std::vector<float> fade = renderFrames(mixer, 64, 64);
  EXPECT_TRUE(mixer.ended(playback));  // at once, though the fade is not over
  const std::vector<float> rest = renderFrames(mixer, 192, 64);
  fade.insert(fade.end(), rest.begin(), rest.end());

  // From the level it had, down in even steps, to silence after the fade.
  EXPECT_GE(fade[0], kLevel * (1 - 1.0f / 128) - 1e-6f);
  // A steady sound makes each step the gain's alone: 0.5 / 128, about 0.0039 a frame, with 1e-6
  // for rounding.
  for (size_t i = 2; i < fade.size(); i += 2) {
    ASSERT_LE(fade[i], fade[i - 2]) << i / 2;
    ASSERT_LE(fade[i - 2] - fade[i], kLevel / 128 + 1e-6f) << i / 2;
  }
  for (size_t i = 2 * 128; i < fade.size(); ++i) ASSERT_EQ(fade[i], 0.0f) << i / 2;
  expectReadsZero(mixer, playback);

  // The only voice is free again, and its next playback reads nothing of the last one.
  const Playback next = mixer.start(added(mixer, sound), 0, 1);
  ASSERT_TRUE(next.valid());
  EXPECT_FALSE(mixer.ended(next));
  // Read before any commit or block, so a reading left in the voice by the last playback would
  // show here.
  EXPECT_EQ(mixer.position(next), 0);
  EXPECT_EQ(mixer.peak(next).left, 0);
}

TEST(MixerPlayback, StoppedInItsStartBatchNeverSounds) {
  const Sound sound = constantSound(1000, 0.5f, 0.5f);
  Mixer mixer;
  const Playback playback = mixer.start(added(mixer, sound), 0, 1);
  mixer.stop(playback);
  mixer.commit();
  // No block saw it running, so there is not even a fade to hear; 512 is 256 frames of two
  // samples.
  EXPECT_EQ(renderFrames(mixer, 256, 256), std::vector<float>(512, 0.0f));
  expectReadsZero(mixer, playback);
}

TEST(MixerPlayback, OneShotsOfTheSameSoundOverlap) {
  const Sound sound = positionSound(1000);
  Mixer mixer;
  const Playback first = mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  const std::vector<float> a = renderFrames(mixer, 300, 100);
  const Playback second = mixer.start(added(mixer, sound), 0, 1);
  mixer.commit();
  const std::vector<float> b = renderFrames(mixer, 1000, 100);

  EXPECT_NE(first, second);
  EXPECT_EQ(a[2 * 299], positionValue(299));
  // The first shot has 1000 - 300 = 700 frames left, so the two add up until there and the second
  // plays on alone.
  for (int64_t i = 0; i < 700; ++i) {
    ASSERT_EQ(b[2 * i], positionValue(300 + i) + positionValue(i)) << i;
  }
  for (int64_t i = 700; i < 1000; ++i) ASSERT_EQ(b[2 * i], positionValue(i)) << i;
  EXPECT_TRUE(mixer.ended(first));
  EXPECT_EQ(mixer.position(second), 0);  // ended: exactly 1000 frames played
}

TEST(MixerPlayback, FullPoolDropsInsteadOfBlocking) {
  const Sound sound = positionSound(100);
  Mixer mixer(Mixer::Config{.maxVoices = 2});
  const Playback first = mixer.start(added(mixer, sound), 0, 9999);
  EXPECT_TRUE(first.valid());
  EXPECT_TRUE(mixer.start(added(mixer, sound), 0, 9999).valid());
  const Playback none = mixer.start(added(mixer, sound), 0, 9999);
  EXPECT_FALSE(none.valid());
  // Commands on the handle of a dropped start must do nothing and must not count as further drops.
  mixer.setVolume(none, 0.5);
  mixer.stop(none);
  expectReadsZero(mixer, none);
  EXPECT_EQ(mixer.droppedStarts(), 1u);
  // A stopped voice is free again once its fade has played.
  mixer.stop(first);
  mixer.commit();
  renderFrames(mixer, Mixer::kFadeFrames + 10, 64);
  EXPECT_TRUE(mixer.start(added(mixer, sound), 0, 9999).valid());
  EXPECT_EQ(mixer.droppedStarts(), 1u);
}

// What may be heard or still shows a level, as a frame loop that wants to sleep asks it.
TEST(MixerPlayback, SoundingWhileAnythingCanBeHeardOrStillReadsALevel) {
  const Sound loop = positionSound(1000);
  const Sound shot = positionSound(300);
  Mixer mixer;
  EXPECT_FALSE(mixer.sounding()) << "nothing started";
  const Playback silent = mixer.start(added(mixer, loop), 0, 9999);
  // In the same batch as the start, so the loop is never heard at full volume.
  mixer.setVolume(silent, 0);
  mixer.commit();
  renderFrames(mixer, 256, 256);
  EXPECT_FALSE(mixer.sounding()) << "a loop at volume 0";

  mixer.start(added(mixer, shot), 0, 1);
  EXPECT_TRUE(mixer.sounding()) << "a one-shot started, not yet played";
  mixer.commit();
  renderFrames(mixer, 256, 256);
  EXPECT_TRUE(mixer.sounding()) << "playing";
  // The shot's last 300 - 256 = 44 frames fall in this block, and the loop at volume 0 runs on
  // without counting as sound.
  renderFrames(mixer, 256, 256);
  EXPECT_FALSE(mixer.sounding()) << "ended";

  mixer.setVolume(silent, 0.5);
  EXPECT_TRUE(mixer.sounding()) << "turned up";
  mixer.commit();
  renderFrames(mixer, 256, 256);
  mixer.stop(silent);
  EXPECT_TRUE(mixer.sounding()) << "stopped, but its level still reads until a block applies it";
  mixer.commit();
  renderFrames(mixer, 256, 256);
  EXPECT_FALSE(mixer.sounding());
}

}  // namespace
}  // namespace pads
