/*
 * Checks that a pointer to a Sound, and one to its samples, taken early from the library still
 * hold after a hundred more additions and after the library itself is moved.
 */
#include "platform/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace pads {
namespace {

TEST(SoundLibrary, SoundsKeepTheirAddressAsMoreAreAdded) {
  SoundLibrary library;
  library.add(Sound{"first", {0.5f, 0.5f}});
  const Sound* first = &library.get("first");
  const float* samples = first->samples.data();
  for (int i = 0; i < 100; ++i) library.add(Sound{"more" + std::to_string(i), {0, 0}});
  SoundLibrary moved = std::move(library);
  EXPECT_EQ(&moved.get("first"), first);
  EXPECT_EQ(moved.get("first").samples.data(), samples);
}

}  // namespace
}  // namespace pads
