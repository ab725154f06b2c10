/*
 * Checks when the mixer's loops begin and how they wrap, by rendering sounds whose samples encode
 * their own frame number. The batch tests start several loops, commit once, render in blocks and
 * compare each output frame with a sum worked out from the start frame and the loop lengths.
 * Positions read back afterwards must agree with the number of frames rendered. Nothing sounds
 * until commit, so the point at which a test commits decides the start frame it expects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

using test::positionSound;
using test::positionValue;
using test::renderFrames;

// The sum the mixer must produce at `frame` for loops that all started at frame `startFrame`.
float expectedLeft(const std::vector<Sound>& loops, int64_t frame, int64_t startFrame) {
  // Each loop wraps at its own length: with a start at frame 254, frame 354 is 100 frames in, so a
  // loop of 100 frames is back at its first sample while one of 257 is at sample 100.
  if (frame < startFrame) return 0;
  float sum = 0;
  for (const Sound& loop : loops) sum += positionValue((frame - startFrame) % loop.frames());
  return sum;
}

class BatchStart : public testing::TestWithParam<int> {};

TEST_P(BatchStart, BeginsOnOneFrameAtTheFirstBlockAfterCommit) {
  const int block = GetParam();
  const std::vector<Sound> loops = {positionSound(100), positionSound(257), positionSound(1000)};
  Mixer mixer;
  std::vector<Playback> playbacks;
  for (const Sound& loop : loops) playbacks.push_back(mixer.start(added(mixer, loop), 0, 9999));

  // Made but not yet committed: the next two blocks stay silent.
  std::vector<float> out = renderFrames(mixer, 2 * block, block);
  // Committed on a block boundary, so the batch must land on frame 2 * block exactly, with all
  // three loops together.
  mixer.commit();
  const int64_t total = 2 * block + 5000;
  const std::vector<float> rest = renderFrames(mixer, 5000, block);
  out.insert(out.end(), rest.begin(), rest.end());

  for (int64_t frame = 0; frame < total; ++frame) {
    const float expected = expectedLeft(loops, frame, 2 * block);
    ASSERT_EQ(out[2 * frame], expected) << "frame " << frame;
    ASSERT_EQ(out[2 * frame + 1], -expected) << "frame " << frame;
  }
  for (size_t i = 0; i < loops.size(); ++i) {
    // 5000 frames after the start, the loop of 257 has made 19 full passes (4883 frames) and
    // stands at 117; the other two are back at 0.
    EXPECT_EQ(mixer.position(playbacks[i]), 5000 % loops[i].frames());
  }
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, BatchStart, testing::Values(1, 127, 256, 480, 4096));

TEST(MixerLoops, StaySampleAlignedOverManyLoopLengths) {
  // Lengths around every block size and power of two, plus some primes: a loop that wraps one
  // frame early or late shows up in the sum and in its position.
  const std::vector<int64_t> lengths = {
      1,   2,    3,    7,    63,   64,   65,   127,  128,  129,  255,  256,  257,  479,  480, 481,
      997, 1023, 1024, 1025, 2047, 2048, 2049, 4095, 4096, 4097, 5003, 6000, 7919, 8191, 9973};
  std::vector<Sound> loops;
  for (int64_t length : lengths) loops.push_back(positionSound(length));
  Mixer mixer;
  std::vector<Playback> playbacks;
  // The loop of one frame uses up a pass per frame, 30000 in all, so the play count has to be far
  // above the 9999 used elsewhere.
  for (const Sound& loop : loops) playbacks.push_back(mixer.start(added(mixer, loop), 0, 1000000));
  mixer.commit();

  constexpr int64_t kFrames = 30000;
  const std::vector<float> out = renderFrames(mixer, kFrames, 333);
  for (int64_t frame = 0; frame < kFrames; ++frame) {
    ASSERT_EQ(out[2 * frame], expectedLeft(loops, frame, 0)) << "frame " << frame;
  }
  for (size_t i = 0; i < loops.size(); ++i) {
    EXPECT_EQ(mixer.position(playbacks[i]), kFrames % lengths[i]) << "length " << lengths[i];
  }
}

TEST(MixerLoops, StartAtTheOffsetRoundedToAFrameAndClampedIntoTheSound) {
  const Sound sound = positionSound(1000);
  struct Case {
    double offsetMs;
    int64_t firstFrame;
  };
  // The expected frames follow from 48 frames per millisecond: 0.0104 ms is 0.4992 frames and
  // rounds to 0, 0.0105 ms is 0.504 and rounds to 1. A negative offset becomes 0 and a huge one
  // the last frame, 999, after which the second pass begins at 0.
  const Case cases[] = {
      {0, 0}, {1.5, 72}, {0.0104, 0}, {0.0105, 1}, {-3, 0}, {20.8, 998}, {1e9, 999},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    mixer.start(added(mixer, sound), c.offsetMs, 2);
    mixer.commit();
    const std::vector<float> out = renderFrames(mixer, 3, 3);
    for (int64_t i = 0; i < 3; ++i) {
      EXPECT_EQ(out[2 * i], positionValue((c.firstFrame + i) % 1000))
          << c.offsetMs << " ms, frame " << i;
    }
  }
}

}  // namespace
}  // namespace pads
