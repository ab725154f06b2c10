/*
 * Checks the word format that carries mixer states to an audio side elsewhere and its voice
 * readings back. A sound crosses as an index, not a pointer: the main thread's entries have a
 * length but no samples, and the reader looks the index up among the sounds it holds. The tests
 * cover a faithful round trip, messages that do not fit the receiver, and a whole mixer played
 * through a separate engine.
 */
#include "platform/audio/MixWire.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/MixEngine.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/TestSounds.h"

namespace pads {
namespace {

using test::positionSound;

// The main thread's view of two sounds held elsewhere, and the audio side's copies of them.
struct TwoSides {
  // Each remoteIndex must equal the position of the same sound in held, and the lengths must
  // agree, since that index is the link between the two lists.
  std::vector<Sound> remote{Sound{.name = "a", .samples = {}, .remoteFrames = 100, .remoteIndex = 0},
                            Sound{.name = "b", .samples = {}, .remoteFrames = 50, .remoteIndex = 1}};
  std::vector<Sound> held{positionSound(100, "a"), positionSound(50, "b")};
};

// Only sizes the slots; a sender must also set used to tell how many of them count.
MixState stateFor(size_t voices) {
  MixState state;
  state.voices.resize(voices);
  return state;
}

TEST(MixWire, AStateArrivesWithEverySlotAndItsSound) {
  TwoSides s;
  MixState sent = stateFor(8);
  // Offset 49 is the last frame of the 50-frame sound, the highest that still fits; the next test
  // sends 50 and loses the slot.
  sent.voices[0] = {.sound = &s.remote[1], .generation = 7, .offsetFrames = 49, .loops = 3, .volume = 0.25f};
  // Slot 1 is skipped on purpose, so the gap has to arrive as a slot with generation 0.
  sent.voices[2] = {.sound = &s.remote[0], .generation = 2, .volume = 0.5f, .rises = true, .stopped = true};
  sent.used = 3;
  std::vector<uint32_t> words(mixwire::wordsFor(8));
  // The buffer is sized by wordsFor for all 8 slots, then cut to the count writeState returns, so
  // the reader sees just the message.
  words.resize(mixwire::writeState(sent, words.data()));

  MixState got = stateFor(8);
  ASSERT_TRUE(mixwire::readState(words, s.held, got));
  ASSERT_EQ(got.used, 3u);
  EXPECT_EQ(got.voices[0].sound, &s.held[1]);
  EXPECT_EQ(got.voices[0].generation, 7u);
  EXPECT_EQ(got.voices[0].offsetFrames, 49);
  EXPECT_EQ(got.voices[0].loops, 3);
  EXPECT_EQ(got.voices[0].volume, 0.25f);
  EXPECT_EQ(got.voices[1].generation, 0u) << "never started";
  EXPECT_EQ(got.voices[2].sound, &s.held[0]);
  EXPECT_TRUE(got.voices[2].rises);
  EXPECT_TRUE(got.voices[2].stopped);
}

// A message the audio side cannot trust to point inside its memory leaves the slot unstarted.
TEST(MixWire, WhatDoesNotFitTheAudioSideIsLeftUnstarted) {
  TwoSides s;
  struct Case {
    const char* what;
    uint32_t sound;
    int64_t offset;
  };
  for (const Case& c : {Case{"a sound it does not hold", 2, 0}, Case{"an offset past the end", 1, 50},
                        Case{"a negative offset", 0, -1}}) {
    // Claims 1000 frames, so offset 50 looks fine to the sender and has to be judged against the
    // 50 frames the audio side really holds.
    Sound unknown{.name = "x", .samples = {}, .remoteFrames = 1000, .remoteIndex = c.sound};
    MixState sent = stateFor(1);
    sent.voices[0] = {.sound = &unknown, .generation = 1, .offsetFrames = c.offset};
    sent.used = 1;
    std::vector<uint32_t> words(mixwire::wordsFor(1));
    mixwire::writeState(sent, words.data());
    MixState got = stateFor(1);
    // The message as a whole is still accepted; just the slot that does not fit is dropped.
    ASSERT_TRUE(mixwire::readState(words, s.held, got)) << c.what;
    EXPECT_EQ(got.voices[0].generation, 0u) << c.what;
  }
  MixState got = stateFor(1);
  EXPECT_FALSE(mixwire::readState(std::vector<uint32_t>{2, 1, 0}, s.held, got)) << "cut short";
  EXPECT_FALSE(mixwire::readState({}, s.held, got)) << "empty";
  // More slots than the audio side has: the ones it has arrive.
  MixState wide = stateFor(3);
  wide.voices[0] = {.sound = &s.remote[0], .generation = 4};
  wide.used = 3;
  std::vector<uint32_t> words(mixwire::wordsFor(3));
  mixwire::writeState(wide, words.data());
  ASSERT_TRUE(mixwire::readState(words, s.held, got));
  // Three slots were sent to a state with room for one, so used is cut to 1 rather than the voices
  // growing.
  EXPECT_EQ(got.used, 1u);
  EXPECT_EQ(got.voices[0].generation, 4u);
}

// A mixer whose audio side runs elsewhere: its states go over the wire to an engine of the
// other side's, whose readings come back; the main thread sees the playback as at home.
TEST(MixWire, AMixerPlaysThroughAnAudioSideElsewhere) {
  TwoSides s;
  Mixer mixer(Mixer::Config{.maxVoices = 4});
  std::vector<VoiceReadings> theirReadings(4);
  MixEngine theirs(4, theirReadings.data());
  MixState theirState = stateFor(4);
  std::vector<uint32_t> words(mixwire::wordsFor(4));
  std::vector<float> out(2 * 64);
  // One audio block: pass on the newest state if there is one, render 64 frames, and bring the
  // readings back. The words buffer serves both directions, which works because the state is read
  // out before the readings overwrite it.
  const auto exchange = [&] {
    if (const MixState* newest = mixer.takeNewest()) {
      const size_t n = mixwire::writeState(*newest, words.data());
      ASSERT_TRUE(mixwire::readState({words.data(), n}, s.held, theirState));
      theirs.render(&theirState, out.data(), 64);
    } else {
      theirs.render(nullptr, out.data(), 64);
    }
    const size_t n = mixwire::writeReadings(theirReadings.data(), 4, words.data());
    // Fills the mixer's own readings, from which position, peak and ended are answered below.
    mixwire::readReadings({words.data(), n}, mixer.readings(), 4);
  };

  const Playback shot = mixer.start(s.remote[1], 0, 1);
  mixer.setVolume(shot, 0.5);
  mixer.commit();
  exchange();
  // The volume was set in the same batch as the start, so it holds from the first frame with no
  // ramp from full.
  EXPECT_EQ(out[0], test::positionValue(0) * 0.5f);
  EXPECT_EQ(mixer.position(shot), 0) << "50 frames, one pass: ended within the block";
  EXPECT_TRUE(mixer.ended(shot));
  const Playback loop = mixer.start(s.remote[0], 0, 9);
  mixer.commit();
  exchange();
  // The loop is 100 frames long and one block of 64 has been rendered, so it is still in its first
  // pass.
  EXPECT_EQ(mixer.position(loop), 64);
  EXPECT_GT(mixer.peak(loop).left, 0);
  EXPECT_FALSE(mixer.ended(loop));
}

}  // namespace
}  // namespace pads
