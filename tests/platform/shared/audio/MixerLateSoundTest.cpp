#include <gtest/gtest.h>

#include <vector>

#include "platform/shared/audio/MixEngine.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace pads {
namespace {

using test::positionSound;
using test::positionValue;
using test::renderFrames;

// Loops started together, one of them before its samples are there: once they arrive it plays
// what it would have played had it been there from the start, frame for frame, from the first
// block after, and only rises (no click) over its first frames.
TEST(MixerLateSound, JoinsWhereItWouldHaveBeenInStepWithTheRest) {
  struct Case {
    const char* what;
    int64_t offset;  // frames into the loop at the start
    int loops;
    int64_t arrivesAfter;  // frames rendered before the samples arrive
  };
  constexpr int64_t kFrames = 1000;
  constexpr int kBlock = 128;
  const Case cases[] = {
      {"within its first pass", 0, 9999, 3 * kBlock},
      {"passes later", 0, 9999, 40 * kBlock},
      {"from an offset", 250, 9999, 11 * kBlock},
      {"an offset beyond the sound it did not know", 5000, 9999, 11 * kBlock},
  };
  const Sound loop = positionSound(kFrames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer;
    const SoundId late = mixer.sounds().add("late");
    const Playback p = mixer.start(late, c.offset / 48.0, c.loops);
    mixer.commit();
    const std::vector<float> before = renderFrames(mixer, c.arrivesAfter, kBlock);
    for (float x : before) ASSERT_EQ(x, 0.0f) << "silence while it waits";
    EXPECT_FALSE(mixer.ended(p));

    ASSERT_TRUE(mixer.sounds().arrive(late, loop.samples));
    const std::vector<float> after = renderFrames(mixer, 4 * kFrames, kBlock);
    const int64_t start = std::min(c.offset, kFrames - 1) + c.arrivesAfter;
    for (int64_t i = Mixer::kFadeFrames; i < 4 * kFrames; ++i)
      ASSERT_EQ(after[2 * i], positionValue((start + i) % kFrames)) << i;
    for (int64_t i = 1; i < Mixer::kFadeFrames; ++i) {
      ASSERT_GE(after[2 * i], after[2 * (i - 1)] - positionValue(kFrames)) << "rises " << i;
      ASSERT_LE(after[2 * i], positionValue((start + i) % kFrames)) << i;
    }
  }
}

TEST(MixerLateSound, ItsLoopsCountFromItsStart) {
  Mixer mixer;
  const SoundId late = mixer.sounds().add("late");
  const Playback twice = mixer.start(late, 0, 2);
  const Playback thrice = mixer.start(late, 0, 3);
  mixer.commit();
  renderFrames(mixer, 2 * 100 + 50, 50);  // past two passes of the 100 frames to come
  mixer.sounds().arrive(late, positionSound(100).samples);
  renderFrames(mixer, 25, 25);
  EXPECT_TRUE(mixer.ended(twice)) << "its two passes were over before the samples came";
  EXPECT_FALSE(mixer.ended(thrice));
  renderFrames(mixer, 25, 25);
  EXPECT_TRUE(mixer.ended(thrice)) << "its third pass ends where it would have";
}

// A state that stops a slot under its own generation, then states that show it running again
// (only the page's own code could send those): it plays again, in step.
TEST(MixerLateSound, AStopTakenBackUnderTheSameGenerationRunsAgainInStep) {
  Mixer mixer;
  const Sound loop = positionSound(1000);
  const Playback p = mixer.start(test::added(mixer, loop), 0, 9999);
  mixer.setVolume(p, 0.5);
  mixer.commit();
  MixState state = *test::takeNewest(mixer);
  std::vector<VoiceReadings> readings(static_cast<size_t>(mixer.voiceCount()));
  SoundLibrary& sounds = mixer.sounds();
  EffectQueue effects;
  MixEngine engine(static_cast<size_t>(mixer.voiceCount()), readings.data(), sounds, effects);
  MixInbox inbox;
  std::vector<float> out(2 * 128);
  const auto render = [&](uint8_t stopped, int blocks) {
    state.voices[p.slot].stopped = stopped;
    ++state.serial;
    inbox.post(state);
    for (int block = 0; block < blocks; ++block) engine.render(inbox, out.data(), 128);
  };
  render(0, 1);
  render(1, 1);
  EXPECT_EQ(readings[p.slot].ended.load(), p.generation);
  render(0, 3);
  EXPECT_EQ(readings[p.slot].ended.load(), 0u);
  EXPECT_EQ(out[2 * 127], 0.5f * positionValue(5 * 128 - 1)) << "where it would have been";
}

}  // namespace
}  // namespace pads
