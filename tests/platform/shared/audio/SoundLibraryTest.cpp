/*
 * Exercises the table that gives sound names their ids and holds their samples. A name can be
 * added first and its samples arrive later, once, either as data in this memory or as just a frame
 * count for samples held elsewhere. Readers keep raw pointers to the samples, so those must stay
 * valid while the table grows or moves.
 */
#include "platform/shared/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pads {
namespace {

TEST(SoundLibrary, NamesHaveIdsBeforeTheirSamplesArrive) {
  SoundLibrary library;
  const SoundId first = library.add("first");
  const SoundId second = library.add(Sound{"second", {0.5f, 0.5f, 0.25f, 0.25f}});
  EXPECT_EQ(library.add("first"), first);
  EXPECT_EQ(library.id("second"), second);
  EXPECT_THROW(library.id("third"), std::out_of_range);

  EXPECT_FALSE(library.ready(first));
  EXPECT_EQ(library.frames(first), 0);
  EXPECT_EQ(library.samples(first).data, nullptr);
  // Samples are interleaved stereo, so four values make two frames.
  EXPECT_EQ(library.samples(second).frames, 2);
  EXPECT_EQ(library.samples(99).data, nullptr) << "an unknown id reads as not arrived";
}

TEST(SoundLibrary, ASoundArrivesOnceAndItsSamplesStayPut) {
  SoundLibrary library;
  const SoundId id = library.add("loop");
  ASSERT_TRUE(library.arrive(id, {0.5f, 0.5f}));
  const float* samples = library.samples(id).data;
  EXPECT_FALSE(library.arrive(id, {0.25f, 0.25f, 0.25f, 0.25f})) << "the audio side may read it";
  EXPECT_FALSE(library.arriveElsewhere(id, 10));
  EXPECT_FALSE(library.arrive(library.add("empty"), {})) << "an empty sound is no sound";
  EXPECT_FALSE(library.arrive(77, {0.5f, 0.5f}));
  // Many more additions, then a move of the whole library: neither may relocate samples handed out
  // earlier.
  for (int i = 0; i < 50; ++i) library.add(Sound{"more" + std::to_string(i), {0, 0}});
  SoundLibrary moved = std::move(library);
  EXPECT_EQ(moved.samples(id).data, samples);
  EXPECT_EQ(moved.samples(id).frames, 1);
}

TEST(SoundLibrary, AnotherMemoryHoldsTheSamplesOfASoundThatArrivedElsewhere) {
  SoundLibrary library;
  const SoundId id = library.add("remote");
  ASSERT_TRUE(library.arriveElsewhere(id, 180000));
  EXPECT_TRUE(library.ready(id));
  EXPECT_EQ(library.frames(id), 180000);
  EXPECT_EQ(library.samples(id).data, nullptr);
}

TEST(SoundLibrary, RefusesMoreSoundsThanItHasRoomFor) {
  SoundLibrary library;
  for (size_t i = 0; i < SoundLibrary::kCapacity; ++i) library.add("s" + std::to_string(i));
  // The refused add must leave the size at capacity.
  EXPECT_THROW(library.add("one more"), std::length_error);
  EXPECT_EQ(library.size(), SoundLibrary::kCapacity);
}

}  // namespace
}  // namespace pads
