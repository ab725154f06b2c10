// States published for a frame of their own: each lands on its frame whatever the blocks, in
// the order published, and the audio side says when each took effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;
using test::positionSound;
using test::positionValue;
using test::renderFrames;

// The first frame of `out` (interleaved) that is not silent; -1 when all are.
int64_t firstSound(const std::vector<float>& out) {
  for (size_t i = 0; i < out.size(); i += 2)
    if (out[i] != 0) return static_cast<int64_t>(i / 2);
  return -1;
}

TEST(MixerTimed, AStartForAFrameLandsOnItWhateverTheBlocks) {
  const Sound sound = positionSound(5000);
  for (const int block : {64, 128, 333, 1000, 4096}) {
    SCOPED_TRACE(block);
    Mixer mixer;
    const SoundId id = added(mixer, sound);
    renderFrames(mixer, 1000, block);
    mixer.start(id, 0, 1);
    const uint32_t serial = mixer.nextSerial();
    mixer.publish(1777, false);
    EXPECT_FALSE(mixer.effectFrame(serial)) << "not heard yet";
    const std::vector<float> out = renderFrames(mixer, 3000, block);
    EXPECT_EQ(firstSound(out), 777);
    EXPECT_EQ(out[2 * 777], positionValue(0)) << "from its first frame";
    EXPECT_EQ(mixer.effectFrame(serial), 1777);
  }
}

TEST(MixerTimed, StatesTakeEffectInTheOrderPublished) {
  const Sound sound = positionSound(5000);
  Mixer mixer;
  const SoundId id = added(mixer, sound);
  renderFrames(mixer, 256, 256);
  const Playback first = mixer.start(id, 0, 1);
  const uint32_t timed = mixer.nextSerial();
  mixer.publish(600, false);
  // Changed at once after the timed state: it waits for it, and brings its own change with it.
  mixer.setVolume(first, 0.5);
  const uint32_t atOnce = mixer.nextSerial();
  mixer.commit();
  // A state for a frame that has passed lands at once, after the ones before it.
  const Playback second = mixer.start(id, 0, 1);
  const uint32_t late = mixer.nextSerial();
  mixer.publish(10, false);
  std::vector<float> out = renderFrames(mixer, 1000, 128);
  EXPECT_EQ(firstSound(out), 600 - 256);
  EXPECT_EQ(out[2 * (600 - 256)], 1.5f * positionValue(0)) << "both, the first at half volume";
  EXPECT_EQ(mixer.effectFrame(timed), 600);
  EXPECT_EQ(mixer.effectFrame(atOnce), 600);
  EXPECT_EQ(mixer.effectFrame(late), 600);
  EXPECT_FALSE(mixer.ended(second));

  // More timed states than the queue holds, before any block: none is lost, each lands on its
  // frame or, once the queue is full, with the newest, right after the last one queued.
  std::vector<Playback> shots;
  std::vector<uint32_t> serials;
  for (int i = 0; i < 40; ++i) {
    shots.push_back(mixer.start(id, 0, 1));
    serials.push_back(mixer.nextSerial());
    mixer.publish(2000 + 10 * i, false);
  }
  out = renderFrames(mixer, 2000, 128);
  constexpr int kQueued = static_cast<int>(MixInbox::kTimedDepth);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(mixer.effectFrame(serials[static_cast<size_t>(i)]), 2000 + 10 * std::min(i, kQueued - 1))
        << i;
  EXPECT_FALSE(mixer.ended(shots.back())) << "the newest plays";
}

}  // namespace
}  // namespace pads
