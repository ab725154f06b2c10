/*
 * Checks the messages that carry a mixer's state to an audio side and that side's readings back.
 * Both start with a slot count that must agree with the size in bytes, and a refused message
 * leaves its target untouched. Odd readings are zeroed as they are read, while odd values in a
 * state are put right slot by slot by MixEngine::checked(). The last test joins both directions,
 * with a mixer and an engine that share no sound library.
 */
#include "platform/shared/audio/MixWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/shared/audio/MixEngine.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::positionSound;

// A view, not a copy: the object must outlive the span.
std::span<const std::byte> bytesOf(const void* at, size_t bytes) {
  return {static_cast<const std::byte*>(at), bytes};
}

// A message as a page's script might pass it on: `slots` slots of `slotBytes` bytes after the
// header, the count word saying `count`, cut or padded to `extra` bytes more or less.
std::vector<std::byte> message(size_t header, size_t slotBytes, uint32_t count, size_t slots,
                               int extra = 0) {
  // A negative `extra` turns into a huge size_t, but unsigned addition wraps, so the sum is still
  // the smaller size meant: with -1, one byte less.
  std::vector<std::byte> m(header + slots * slotBytes + extra);
  // A message too short for the count word keeps its zero bytes; copying regardless would write
  // past the end.
  if (m.size() >= sizeof count) std::memcpy(m.data(), &count, sizeof count);
  return m;
}

TEST(MixWire, AStateCrossesAsItIs) {
  MixState sent;
  sent.voices[0] = {.sound = 1, .generation = 7, .offsetFrames = 49, .loops = 3, .volume = 0.25f};
  sent.voices[2] = {.sound = 0, .generation = 2, .volume = 0.5f, .rises = 1, .stopped = 1};
  sent.used = 3;
  // Slot 1 is never filled but lies below `used`, so it is sent too; the slots from 3 on are not.
  ASSERT_EQ(mixwire::stateBytes(sent), mixwire::kStateHeader + 3 * sizeof(VoiceState));

  MixState got;
  got.voices[5].generation = 9;  // beyond `used`: left as it was, never read
  // The message is simply the first bytes of the MixState itself, so the order and layout of its
  // members are the wire format.
  ASSERT_TRUE(mixwire::readState(bytesOf(&sent, mixwire::stateBytes(sent)), got));
  EXPECT_EQ(got.used, 3u);
  EXPECT_EQ(std::memcmp(&got.voices[0], &sent.voices[0], 3 * sizeof(VoiceState)), 0);
}

// Every size that is not exactly a header and its count of slots is refused whole, however the
// count and the size would multiply out (a count near 2^32 wraps a 32-bit size_t).
TEST(MixWire, BothReadersRefuseMessagesOfTheWrongSize) {
  struct Case {
    const char* what;
    uint32_t count;
    size_t slots;
    int extra;
  };
  // The wrapping counts are chosen to look right in 32 bits. 0x80000001 times an even slot size
  // leaves exactly one slot's size modulo 2^32, and so does 0x10000001 when the slot size is a
  // multiple of 16; one slot is what is sent. The last case has a size that agrees with its count,
  // so only the limit of kMaxVoices can refuse it.
  const Case cases[] = {
      {"empty", 0, 0, -static_cast<int>(sizeof(uint32_t))},
      {"shorter than the header", 0, 0, -1},
      {"a slot cut short", 1, 1, -1},
      {"a byte more", 1, 1, 1},
      {"fewer slots than counted", 3, 2, 0},
      {"more slots than counted", 1, 2, 0},
      {"a count that wraps a 32-bit product", 0x8000'0001u, 1, 0},
      {"a count that wraps to the size", 0x1000'0001u, 1, 0},
      {"the largest count", 0xffff'ffffu, 0, 0},
      {"more slots than any state holds", kMaxVoices + 1, kMaxVoices + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MixState state;
    // A value no valid message could leave here by chance, so any early write to the state would
    // show; the 5 in `ended` below does the same for the readings.
    state.used = 77;
    const std::vector<std::byte> s =
        message(mixwire::kStateHeader, sizeof(VoiceState), c.count, c.slots, c.extra);
    EXPECT_FALSE(mixwire::readState(s, state));
    EXPECT_EQ(state.used, 77u) << "untouched";

    std::vector<VoiceReadings> readings(4);
    readings[0].ended.store(5);
    const std::vector<std::byte> r =
        message(mixwire::kReadingsHeader, sizeof(mixwire::SlotReadings), c.count, c.slots, c.extra);
    EffectQueue effects;
    EXPECT_FALSE(mixwire::readReadings(r, readings.data(), readings.size(), effects));
    EXPECT_EQ(readings[0].ended.load(), 5u) << "untouched";
  }
  MixState state;
  EXPECT_TRUE(mixwire::readState(message(mixwire::kStateHeader, sizeof(VoiceState), 0, 0), state))
      << "no slots in use is a state";
}

TEST(MixWire, ReadingsThatAreNotMagnitudesReadZero) {
  mixwire::ReadingsMessage sent;
  sent.slots = 4;
  const float odd[] = {std::nanf(""), -1.0f, std::numeric_limits<float>::infinity(), 0.5f};
  for (int i = 0; i < 4; ++i)
    sent.slot[i] = {.left = odd[i], .right = odd[i], .of = 3, .ended = 2, .released = 1};
  // got[0] receives the NaN slot and got[1] the -1.0 slot. Their levels become 0, but the counters
  // beside them still come through, so a bad level does not cost the main thread the news that a
  // voice has ended.
  std::vector<VoiceReadings> got(2);  // fewer slots than sent: the rest are ignored
  EffectQueue effects;
  ASSERT_TRUE(mixwire::readReadings(
      bytesOf(&sent, mixwire::kReadingsHeader + 4 * sizeof(sent.slot[0])), got.data(), got.size(),
      effects));
  EXPECT_EQ(got[0].left.load(), 0.0f);
  EXPECT_EQ(got[1].right.load(), 0.0f);
  EXPECT_EQ(got[1].of.load(), 3u);
  EXPECT_EQ(got[1].ended.load(), 2u);
  EXPECT_EQ(got[1].released.load(), 1u);
}

// The audio side's check of every slot, whoever wrote the state.
TEST(MixWire, TheEngineKeepsEverySlotWithinWhatItCanPlay) {
  // Sound 0 has 100 frames, so its valid offsets are 0 to 99; sound 1 is known by name only; index
  // 2 is the first beyond the bank.
  SoundLibrary sounds;
  sounds.add(positionSound(100, "a"));
  sounds.add("late");  // no samples yet
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    VoiceState in;
    VoiceState out;
  };
  // Out-of-range values move to the nearest valid one: offset 100 becomes 99, loops -5 become 1,
  // an infinite volume becomes 1, and NaN, which has no nearest value, becomes 0. The late sound
  // keeps offset 5000 because there is no length yet to hold it against. A slot whose sound does
  // not exist cannot be mended and is emptied instead.
  const Case cases[] = {
      {"as it is",
       {.sound = 0, .generation = 3, .offsetFrames = 5, .loops = 2, .volume = 0.5f},
       {.sound = 0, .generation = 3, .offsetFrames = 5, .loops = 2, .volume = 0.5f}},
      {"a sound beyond the bank", {.sound = 2, .generation = 3}, {}},
      {"a sound far beyond it", {.sound = 0xffff'ffffu, .generation = 3}, {}},
      {"never started", {.sound = 0, .generation = 0, .volume = 0.5f}, {}},
      {"an offset past the end",
       {.sound = 0, .generation = 1, .offsetFrames = 100},
       {.sound = 0, .generation = 1, .offsetFrames = 99}},
      {"a negative offset",
       {.sound = 0, .generation = 1, .offsetFrames = -1},
       {.sound = 0, .generation = 1, .offsetFrames = 0}},
      {"a late sound keeps its offset",
       {.sound = 1, .generation = 1, .offsetFrames = 5000},
       {.sound = 1, .generation = 1, .offsetFrames = 5000}},
      {"no loops",
       {.sound = 0, .generation = 1, .loops = 0},
       {.sound = 0, .generation = 1, .loops = 1}},
      {"negative loops",
       {.sound = 0, .generation = 1, .loops = -5},
       {.sound = 0, .generation = 1, .loops = 1}},
      {"volume NaN",
       {.sound = 0, .generation = 1, .volume = nan},
       {.sound = 0, .generation = 1, .volume = 0}},
      {"volume infinite",
       {.sound = 0, .generation = 1, .volume = inf},
       {.sound = 0, .generation = 1, .volume = 1}},
      {"volume below 0",
       {.sound = 0, .generation = 1, .volume = -inf},
       {.sound = 0, .generation = 1, .volume = 0}},
      {"flags beyond 1",
       {.sound = 0, .generation = 1, .rises = 7, .stopped = 255},
       {.sound = 0, .generation = 1, .rises = 1, .stopped = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VoiceState v = MixEngine::checked(c.in, sounds);
    EXPECT_EQ(v.generation, c.out.generation);
    // Generation 0 marks a slot with nothing to play, so its other fields carry no meaning and are
    // not compared.
    if (c.out.generation == 0) continue;
    EXPECT_EQ(v.sound, c.out.sound);
    EXPECT_EQ(v.offsetFrames, c.out.offsetFrames);
    EXPECT_EQ(v.loops, c.out.loops);
    EXPECT_EQ(v.volume, c.out.volume);
    EXPECT_EQ(v.rises, c.out.rises);
    EXPECT_EQ(v.stopped, c.out.stopped);
  }
}

// A mixer whose audio side runs elsewhere: its states go over the wire to an engine with a
// library of its own, whose readings come back; the main thread sees the playback as at home.
TEST(MixWire, AMixerPlaysThroughAnAudioSideElsewhere) {
  Mixer mixer(Mixer::Config{.maxVoices = 4});
  SoundLibrary theirSounds;
  // Slots name a sound by its index, so both libraries must be filled in the same order. The
  // mixer's side learns only the name and the length; the samples go to the other library alone.
  for (const Sound& s : {positionSound(100, "a"), positionSound(50, "b")}) {
    mixer.sounds().arriveElsewhere(mixer.sounds().add(s.name), s.frames());
    theirSounds.add(s);
  }
  // The engine is handed a bare pointer to these four slots, so the vector must outlive it and
  // never be resized.
  std::vector<VoiceReadings> theirReadings(4);
  EffectQueue theirEffects;
  MixEngine theirs(4, theirReadings.data(), theirSounds, theirEffects);
  MixInbox theirInbox;
  MixState theirState;
  mixwire::ReadingsMessage readings;
  std::vector<float> out(2 * 64);
  // One round trip: the newest committed state, if there is one, goes out, 64 frames are rendered,
  // and the readings return. Rendering comes before writeReadings() so that the report covers this
  // very block. Without a new commit the engine just plays on. A failed ASSERT in here leaves the
  // lambda only, not the test.
  const auto exchange = [&] {
    if (const std::optional<MixState> newest = test::takeNewest(mixer)) {
      ASSERT_TRUE(mixwire::readState(bytesOf(&*newest, mixwire::stateBytes(*newest)), theirState));
      theirInbox.post(theirState);
    }
    theirs.render(theirInbox, out.data(), 64);
    const size_t n = mixwire::writeReadings(theirReadings.data(), 4, theirEffects, readings);
    ASSERT_TRUE(mixwire::readReadings(bytesOf(&readings, n), mixer.readings(), 4, mixer.effects()));
  };

  const Playback shot = mixer.start(mixer.sounds().id("b"), 0, 1);
  mixer.setVolume(shot, 0.5);
  // Taken before commit(); after the exchange effectFrame() gives frame 0 for this serial, the
  // start of the first block rendered.
  const uint32_t first = mixer.nextSerial();
  mixer.commit();
  exchange();
  // The volume set before the commit already holds for the very first sample, with no ramp up or
  // down to it.
  EXPECT_EQ(out[0], test::positionValue(0) * 0.5f);
  EXPECT_EQ(mixer.effectFrame(first), 0) << "reported back over the wire";
  EXPECT_TRUE(mixer.ended(shot)) << "50 frames, one pass: ended within the block";
  // Nine passes of 100 frames make 900, and the next block plays only 64 of them, so this playback
  // is still running at the end.
  const Playback loop = mixer.start(mixer.sounds().id("a"), 0, 9);
  mixer.commit();
  exchange();
  EXPECT_GT(mixer.peak(loop).left, 0);
  EXPECT_FALSE(mixer.ended(loop));
}

}  // namespace
}  // namespace pads
